#include "files/SameFile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <vector>

namespace quarnel {

namespace {

// The path with its links, "." and ".." resolved, or "" when it does not lead anywhere.
std::string ResolvedPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

std::vector<std::string> ComponentsOf(const std::string& path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

// A name with its letters made small, as a case-blind file system compares names: every letter Unicode
// has a small form of, read as UTF-8 whatever the program's locale. Bytes that are no UTF-8 stay.
std::string Folded(const std::string& name) {
  static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  const locale_t before = utf8 != nullptr ? ::uselocale(utf8) : nullptr;
  std::string folded;
  std::mbstate_t in{};
  std::size_t at = 0;
  while (at < name.size()) {
    wchar_t wide = 0;
    const std::size_t length = std::mbrtowc(&wide, name.data() + at, name.size() - at, &in);
    char out[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t written = length == 0 || length > name.size() - at
                                    ? std::size_t(-1)
                                    : std::wcrtomb(out, static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wide))),
                                                   &state);
    if (written > sizeof out) {
      const char byte = name[at];
      folded += byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
      in = std::mbstate_t{};
      ++at;
      continue;
    }
    folded.append(out, written);
    at += length;
  }
  if (before != nullptr) ::uselocale(before);
  return folded;
}

// Whether the folder lists both names as entries of their own. A folder that cannot be listed proves
// nothing, and its two spellings are then taken for one file: refusing loses nothing, a wrong guess the
// source.
bool ListsBoth(const std::string& folder, const std::string& first, const std::string& second) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return false;
  bool firstListed = false;
  bool secondListed = false;
  while (const dirent* entry = ::readdir(listing)) {
    firstListed = firstListed || first == entry->d_name;
    secondListed = secondListed || second == entry->d_name;
  }
  ::closedir(listing);
  return firstListed && secondListed;
}

// Two existing paths that differ only in the case of their letters name one file where the file
// system is blind to case: there a folder lists one of the spellings at most, while a file system that
// tells case apart lists both, as the two files they are. Case-blind FUSE mounts (FAT, exFAT) give
// every spelling an inode number of its own, so only the listing tells.
bool SpellingsOfOneName(const std::string& first, const std::string& second) {
  const std::vector<std::string> a = ComponentsOf(ResolvedPath(first));
  const std::vector<std::string> b = ComponentsOf(ResolvedPath(second));
  if (a.empty() || a.size() != b.size()) return false;
  std::string folder = "/";
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      if (Folded(a[i]) != Folded(b[i]) || ListsBoth(folder, a[i], b[i])) return false;
    }
    folder += (i == 0 ? "" : "/") + a[i];
  }
  return true;
}

}  // namespace

bool IsSameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  if (a.st_dev != b.st_dev) return false;
  return a.st_ino == b.st_ino || SpellingsOfOneName(first, second);
}

}  // namespace quarnel

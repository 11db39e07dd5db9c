/*
 * Answers each question afresh, from the file system or from the path's text alone, so an answer
 * about a file may be out of date once it is used.
 */
#include "files/FileFacts.h"

#include <sys/stat.h>
#include <unistd.h>

#include "files/OpenFile.h"

namespace quarnel {

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<double> FileSizeOf(const std::string& path) {
  const int fd = OpenSource(path);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Kept in a flag so that fd is closed on both outcomes.
  const bool measured = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!measured) return std::nullopt;
  return static_cast<double>(st.st_size);
}

bool DestinationExists(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) return true;
  return S_ISREG(st.st_mode);
}

bool IsDanglingLink(const std::string& path) {
  struct stat st {};
  // lstat sees the link itself, while FileExists follows it to the target.
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !FileExists(path);
}

std::string FileNameOf(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  // For "/a" the cut is 0, and the substr below would give an empty string instead of the root.
  if (cut == 0) return "/";
  return path.substr(0, cut);
}

}  // namespace quarnel

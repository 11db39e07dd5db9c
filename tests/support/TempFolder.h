#pragma once
// A folder of the test's own, removed with everything in it when the test ends.

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace quarnel::test {

class TempFolder {
 public:
  // tag: a word for the folder's name, so a folder left behind by a killed test tells whose it was.
  // Made under $TMPDIR, else /tmp; Made() tells whether that worked.
  explicit TempFolder(const std::string& tag = "test") {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = base != nullptr && *base != '\0' ? base : "/tmp";
    pattern += "/quarnel-" + tag + "-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool Made() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }
  std::string PathOf(const std::string& name) const { return (path_ / name).string(); }

  // The names of everything in the folder.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace quarnel::test

#pragma once
// The error the conversions raise when the system refuses a read, write or close midway; their
// handler shows what() in the standard error box.

#include <stdexcept>
#include <string>

namespace quarnel {

class FileError : public std::runtime_error {
 public:
  // action: what failed, e.g. "Error writing file"; errorNumber: the system's errno for it.
  FileError(const std::string& action, const std::string& path, int errorNumber);

  const std::string& Action() const { return action_; }
  const std::string& Path() const { return path_; }
  int ErrorNumber() const { return errorNumber_; }

 private:
  std::string action_;
  std::string path_;
  int errorNumber_;
};

}  // namespace quarnel

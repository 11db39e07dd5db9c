#pragma once
// An argument vector as execv, getopt and QApplication take it: the program's name and its arguments
// as writable strings, then a null pointer. The strings are copies of its own and stay where they are
// while it lives; whoever reads Argv() may reorder or drop the pointers (getopt permutes them, Qt takes
// out the options it used), never the strings.

#include <string>
#include <utility>
#include <vector>

namespace quarnel {

class ArgumentVector {
 public:
  // words: the program's name (argv[0]), then its arguments.
  explicit ArgumentVector(std::vector<std::string> words) : words_(std::move(words)) {
    pointers_.reserve(words_.size() + 1);
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  ArgumentVector(std::string program, const std::vector<std::string>& arguments)
      : ArgumentVector(Joined(std::move(program), arguments)) {}
  // The pointers point into words_: a copy would point into the original.
  ArgumentVector(const ArgumentVector&) = delete;
  ArgumentVector& operator=(const ArgumentVector&) = delete;

  // argc: the strings, without the null pointer.
  int Count() const { return static_cast<int>(words_.size()); }
  char** Argv() { return pointers_.data(); }

 private:
  static std::vector<std::string> Joined(std::string program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{std::move(program)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
  }

  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

}  // namespace quarnel

#pragma once
// Where a save's text goes. The real one is a text-mode file; tests substitute one that fails on cue,
// because a write error cannot be provoked at will on a real disk.

#include <string>
#include <string_view>

#include "files/TextFile.h"

namespace quarnel {

class SettingsOutput {
 public:
  virtual ~SettingsOutput() = default;
  // Creates the file or cuts it to nothing. False on failure.
  virtual bool Open(const std::string& path) = 0;
  // Every LF reaches the disk as CR LF. False once anything has failed.
  virtual bool Write(std::string_view text) = 0;
  virtual bool Flush() = 0;
  // False if anything since Open failed, closing included. Safe to call after a failure.
  virtual bool Close() = 0;
};

class TextFileSettingsOutput final : public SettingsOutput {
 public:
  bool Open(const std::string& path) override { return writer_.Open(path); }
  bool Write(std::string_view text) override { return writer_.Write(text); }
  bool Flush() override { return writer_.Flush(); }
  bool Close() override { return writer_.IsOpen() && writer_.Close(); }

 private:
  TextFileWriter writer_;
};

}  // namespace quarnel

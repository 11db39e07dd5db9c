#pragma once
// Whole files as bytes, for putting a test's input on disk and checking what the code under test wrote.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace quarnel::test {

// The whole file; empty when it cannot be read. Read in blocks, not character by character: the tests'
// own code is built unoptimised, where an iterator over the stream costs more than the code under test.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char block[65536];
  while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// Replaces the file's contents with bytes, making its folders first where they are missing. Failures
// are silent: a test that cares reads the file back.
inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::error_code ignored;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace quarnel::test

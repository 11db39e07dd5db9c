// Build-time helper: quarnel-payload-tool RAW_ZIP ZIP SOURCE
// Pins the machine-dependent fields of the zip CMake packed (RAW_ZIP), writes the result to ZIP and
// the C++ source carrying it as payload lines to SOURCE. Exit 0 on success, 1 on any failure.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "extract/PayloadText.h"
#include "extract/ZipNormaliser.h"

namespace {

bool ReadWhole(const char* path, std::vector<std::uint8_t>& bytes) {
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return false;
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  const bool ok = std::ferror(in) == 0;
  std::fclose(in);
  return ok;
}

// Leaves a file that already holds these bytes untouched, so that touching a source without changing
// it does not recompile the payload (the build re-checks outputs after running the tool).
bool WriteWhole(const std::string& path, const char* data, std::size_t size) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
  std::vector<std::uint8_t> old;
  if (ReadWhole(path.c_str(), old) && old.size() == size && std::equal(old.begin(), old.end(), bytes)) {
    return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: quarnel-payload-tool RAW_ZIP ZIP SOURCE\n");
    return 1;
  }
  std::vector<std::uint8_t> zip;
  if (!ReadWhole(argv[1], zip) || zip.empty()) {
    std::fprintf(stderr, "quarnel-payload-tool: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string error;
  if (!quarnel::NormaliseZip(zip, error)) {
    std::fprintf(stderr, "quarnel-payload-tool: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // The window keeps the size in a 32-bit field and the lines take twice that in digits.
  if (zip.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2)) {
    std::fprintf(stderr, "quarnel-payload-tool: %s is too large to embed\n", argv[1]);
    return 1;
  }
  const std::string lines = quarnel::PayloadLines(zip.data(), zip.size());
  const std::string source = quarnel::PayloadSourceFile(lines, static_cast<std::int32_t>(zip.size()));
  if (!WriteWhole(argv[2], reinterpret_cast<const char*>(zip.data()), zip.size()) ||
      !WriteWhole(argv[3], source.data(), source.size())) {
    std::fprintf(stderr, "quarnel-payload-tool: cannot write the outputs\n");
    return 1;
  }
  return 0;
}

#include "ui/converter/DestinationProposal.h"

#include "files/FileFacts.h"
#include "files/TextFile.h"
#include "hexconv/HexFormat.h"

namespace quarnel {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Index just past the last separator; 0 when there is none.
std::size_t FolderLength(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i;
  }
  return 0;
}

// The first HexHeaderLineLimit characters of the next line; the rest of that line is left unread.
std::string ReadHeaderLine(TextFileReader& reader) {
  return std::string(reader.ReadLinePiece(HexHeaderLineLimit).text);
}

}  // namespace

std::optional<SourceKind> InspectSource(const std::string& path, const std::string& hexHeader) {
  // The reader opens regular files only, so a FIFO or a device cannot hold the window here.
  TextFileReader reader;
  if (!reader.Open(path)) return std::nullopt;
  SourceKind kind;
  kind.isHexFile = ReadHeaderLine(reader) == hexHeader;
  if (kind.isHexFile) kind.recordedName = ReadHeaderLine(reader);
  reader.Close();
  return kind;
}

std::string HexDestinationFor(const std::string& sourcePath) {
  const std::size_t nameStart = FolderLength(sourcePath);
  std::size_t cut = sourcePath.size();
  const std::size_t dot = sourcePath.rfind('.');
  if (dot != std::string::npos && dot > nameStart) cut = dot;
  return sourcePath.substr(0, cut) + ".hex.txt";
}

std::string BinaryDestinationFor(const std::string& hexPath, const std::string& recordedName) {
  std::string name = FileNameOf(recordedName);
  if (name == "." || name == "..") name.clear();
  return hexPath.substr(0, FolderLength(hexPath)) + name;
}

}  // namespace quarnel

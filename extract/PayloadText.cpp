/*
 * Lays out an archive's bytes as lines of hex digits, then wraps such lines in C++ source that
 * defines EmbeddedPayload(). The second function splits at the CRs the first one puts between
 * lines.
 */
#include "extract/PayloadText.h"

#include "hexconv/HexFormat.h"

namespace quarnel {

std::string PayloadLines(const std::uint8_t* bytes, std::size_t count) {
  std::string lines;
  if (count == 0) return lines;
  // Rounded up for a short last line: 60 bytes make 3 lines, so 120 digits and 2 CRs are reserved.
  const std::size_t lineCount = (count + PayloadBytesPerLine - 1) / PayloadBytesPerLine;
  lines.reserve(2 * count + lineCount - 1);
  char digits[2 * PayloadBytesPerLine];
  for (std::size_t start = 0; start < count; start += PayloadBytesPerLine) {
    const std::size_t n = count - start < PayloadBytesPerLine ? count - start : PayloadBytesPerLine;
    if (start != 0) lines.push_back('\r');
    BytesToHex(bytes + start, n, digits);
    lines.append(digits, 2 * n);
  }
  return lines;
}

std::string PayloadSourceFile(const std::string& lines, std::int32_t size) {
  std::string out;
  out.reserve(lines.size() + lines.size() / 8 + 512);
  out +=
      "// Generated at build time from the packed source tree; rebuilt whenever a source changes.\n"
      "#include \"extract/Payload.h\"\n\n"
      "namespace quarnel {\n\n"
      "namespace {\n\n"
      "constexpr char PayloadLineText[] =\n";
  // One string literal per payload line keeps the file readable and far from any compiler limit.
  std::size_t start = 0;
  // The body runs at least once, so an empty text still gives the array an initialiser, an empty
  // literal.
  do {
    std::size_t end = lines.find('\r', start);
    const bool last = end == std::string::npos;
    if (last) end = lines.size();
    out += "    \"";
    out.append(lines, start, end - start);
    // The CR is written as an escape inside the literal; the compiler joins the adjacent literals
    // back into one text.
    out += last ? "\";\n" : "\\r\"\n";
    start = end + 1;
  } while (start <= lines.size());
  // The generated sizeof counts the literal's closing NUL, hence the 1 taken off.
  out +=
      "\n}  // namespace\n\n"
      "Payload EmbeddedPayload() {\n"
      "  return {std::string_view(PayloadLineText, sizeof PayloadLineText - 1), " +
      std::to_string(size) +
      "};\n"
      "}\n\n"
      "}  // namespace quarnel\n";
  return out;
}

}  // namespace quarnel

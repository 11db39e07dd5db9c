// Reading "settings.cfg": parse the whole file first, then apply it only when every digit is valid, so
// a damaged file can never leave half of its values in force.

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

#include "files/BinaryFileReader.h"
#include "files/FileError.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTokenizer.h"

namespace quarnel {

namespace {

constexpr const char* OpenFailureText =
    "Unable to open configuration file: settings.cfg..\n\nPlease make sure the disk is accessible.";
constexpr const char* NotAnIntegerSuffix = "' is not a valid integer value";
constexpr const char* ReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

using DigitLine = std::array<bool, 3>;  // each digit: true when it is 1 to 9

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The number of bytes of the well-formed UTF-8 sequence starting at text[at], or 0 if there is none.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  // The allowed range of the second byte.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
  }
  return length;
}

// What the message shows between its quotes for the byte at head[at], which is no digit. A whole
// character of the file's UTF-8 text is shown, a byte that starts none as U+FFFD; a NUL ends the
// text it is in, so it shows as nothing, like the end of a short token.
std::string OffendingCharacter(const std::string& head, std::size_t at) {
  const auto c = static_cast<unsigned char>(head[at]);
  if (c == 0) return {};
  if (c < 0x80) return std::string(1, head[at]);
  const std::size_t length = Utf8SequenceLength(head, at);
  return length > 0 ? head.substr(at, length) : ReplacementCharacter;
}

// Fills line from the token's first three characters; the rest of the token is ignored. Returns the
// offending character when one of the three positions holds no decimal digit; a token shorter than
// three characters offends with its end, which shows as an empty text.
std::optional<std::string> ParseDigitLine(const SettingsToken& token, DigitLine& line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i >= token.head.size()) return std::string();
    const char c = token.head[i];
    if (c < '0' || c > '9') return OffendingCharacter(token.head, i);
    line[i] = c != '0';
  }
  return std::nullopt;
}

bool IsHeader(const SettingsToken& token) {
  return token.length == std::char_traits<char>::length(ConfigHeader) && token.head == ConfigHeader;
}

// The Laddy digit wins over the Doofis digit; neither means Smart Alec.
SideConfig SideFrom(const DigitLine& line) {
  const PlayerKind kind = line[0] ? PlayerKind::Human : PlayerKind::Computer;
  const AIDifficulty difficulty = line[2] ? AIDifficulty::Laddy
                                          : (line[1] ? AIDifficulty::Doofis : AIDifficulty::SmartAlec);
  return SideConfig{kind, difficulty};
}

// The file is 29 bytes. Reading stops after this many: a longer file is no settings file, and a huge
// one (or one that never ends) must not hold up the start.
constexpr std::size_t ReadLimit = std::size_t{16} * 1024;

// The text of the settings file as text mode reads it: every CR dropped, the text ended at a 0x1A byte.
// Empty for a file longer than ReadLimit, which is junk: an empty file takes the defaults silently, as
// one without the header does. Nothing when the file cannot be opened or read.
std::optional<std::string> SettingsFileText(const std::string& path) {
  BinaryFileReader reader;
  if (!reader.Open(path)) return std::nullopt;
  std::string bytes(ReadLimit + 1, '\0');
  try {
    bytes.resize(reader.Read(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  } catch (const FileError&) {
    return std::nullopt;  // a read error cuts the text short, so what it holds says nothing
  }
  if (bytes.size() > ReadLimit) return std::string();
  bytes.resize(std::min(bytes.size(), bytes.find('\x1A')));
  std::erase(bytes, '\r');
  return bytes;
}

SettingsMessage OpenFailure() { return SettingsMessage{SettingsMessage::Kind::ErrorBox, OpenFailureText}; }

}  // namespace

LoadedSettings ReadSettingsFile(const std::string& path, const PlayerConfig& players, const DisplayOptions& display) {
  LoadedSettings result{players, display, std::nullopt};
  // "No file" only when nothing carries the name. Anything else there is a file that cannot be opened
  // when the reader refuses it: a folder, a pipe or a device (only regular files are read, so nothing
  // stalls start-up), a link that leads nowhere or round in a loop.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return result;

  const std::optional<std::string> text = SettingsFileText(path);
  if (!text) {
    result.message = OpenFailure();
    return result;
  }
  SettingsTokenizer tokenizer(*text);
  SettingsToken token;
  const bool headerFound = tokenizer.Next(token) && IsHeader(token);

  // The X, O and display lines, as far as the file has them.
  std::array<std::optional<DigitLine>, 3> lines;
  std::optional<std::string> offending;
  for (std::size_t i = 0; headerFound && i < lines.size() && tokenizer.Next(token); ++i) {
    DigitLine line{};
    offending = ParseDigitLine(token, line);
    if (offending) break;
    lines[i] = line;
  }

  if (offending) {
    result.message = SettingsMessage{SettingsMessage::Kind::StandardErrorBox, "'" + *offending + NotAnIntegerSuffix};
    return result;
  }
  if (lines[0]) result.players.x = SideFrom(*lines[0]);
  if (lines[1]) result.players.o = SideFrom(*lines[1]);
  if (lines[2]) {
    result.display.delayOn = (*lines[2])[0];
    result.display.showStats = (*lines[2])[1];
    result.display.showFrames = (*lines[2])[2];
  }
  return result;
}

}  // namespace quarnel

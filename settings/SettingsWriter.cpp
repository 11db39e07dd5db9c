// Writing "settings.cfg" so that the file stays what it was, by the settings' own replacement policy
// (files/ReplacementFile.h): atomic where a new file can be the same file as the old one, in place
// where it cannot, straight into a device.

#include <optional>
#include <string>
#include <string_view>

#include "files/ReplacementFile.h"
#include "files/TextFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsOutput.h"

namespace quarnel {

namespace {

constexpr const char* SaveFailureText =
    "Unable to save configuration to settings.cfg..\n\n"
    "Please make sure the disk is accessible and not write protected.";

char Digit(bool on) { return on ? '1' : '0'; }

std::string SideLine(const SideConfig& side) {
  return {Digit(side.kind == PlayerKind::Human), Digit(side.difficulty == AIDifficulty::Doofis),
          Digit(side.difficulty == AIDifficulty::Laddy), '\n'};
}

// Writes the text a line at a time, flushing as each line ends. False if any step failed.
bool WriteLines(SettingsOutput& output, const std::string& path, const std::string& text) {
  if (!output.Open(path)) {
    output.Close();
    return false;
  }
  bool ok = true;
  for (std::size_t start = 0; ok && start < text.size();) {
    const std::size_t end = text.find('\n', start) + 1;  // every line of the text ends with LF
    ok = output.Write(std::string_view(text).substr(start, end - start)) && output.Flush();
    start = end;
  }
  return output.Close() && ok;
}

}  // namespace

std::string SettingsText(const PlayerConfig& players, const DisplayOptions& display) {
  return std::string(ConfigHeader) + "\n" + SideLine(players.x) + SideLine(players.o) +
         std::string{Digit(display.delayOn), Digit(display.showStats), Digit(display.showFrames), '\n'};
}

std::optional<SettingsMessage> WriteSettingsFile(const std::string& path, const PlayerConfig& players,
                                                 const DisplayOptions& display, SettingsOutput& output) {
  const SettingsMessage failure{SettingsMessage::Kind::ErrorBox, SaveFailureText};
  const std::string text = SettingsText(players, display);
  ReplacementFile file(SettingsSavePolicy);
  if (file.Open(path) != 0) return failure;
  if (file.HowWritten() != ReplacementFile::Way::InPlace) {
    if (!WriteLines(output, file.PathToWrite(), text)) return failure;
    if (file.Commit() == 0) return std::nullopt;
    if (file.HowWritten() != ReplacementFile::Way::InPlace) return failure;
  }
  return file.Rewrite(TextModeBytes(text)) == 0 ? std::nullopt : std::optional<SettingsMessage>(failure);
}

std::optional<SettingsMessage> WriteSettingsFile(const std::string& path, const PlayerConfig& players,
                                                 const DisplayOptions& display) {
  TextFileSettingsOutput output;
  return WriteSettingsFile(path, players, display, output);
}

}  // namespace quarnel

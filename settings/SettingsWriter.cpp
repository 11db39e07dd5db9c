// Writing "settings.cfg" so that the file stays what it was, by the settings' own replacement policy
// (settings/SettingsSavePolicy.h): atomic where a new file can be the same file as the old one, in
// place where it cannot, straight into a device.

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/ReplacementFile.h"
#include "files/TextFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSavePolicy.h"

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

// Makes the folders of path that are missing, private to the user as a configuration folder should be.
// A folder that cannot be made shows up as the save's own failure, when the file cannot be made in it.
void CreateFolderOf(const std::string& path) {
  std::filesystem::path partial;
  for (const std::filesystem::path& part : std::filesystem::path(path).parent_path()) {
    partial /= part;
    static_cast<void>(::mkdir(partial.c_str(), 0700));  // EEXIST for those already there
  }
}

// Writes the text to fd a line at a time, in text mode, flushing as each line ends. False if any step
// failed. fd stays open: the replacement closes it.
bool WriteLines(int fd, const std::string& text) {
  TextFileWriter output;
  if (!output.OpenDescriptor(::fcntl(fd, F_DUPFD_CLOEXEC, 0))) return false;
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
                                                 const DisplayOptions& display) {
  const SettingsMessage failure{SettingsMessage::Kind::ErrorBox, SaveFailureText};
  CreateFolderOf(path);
  ReplacementFile file(SettingsSavePolicy);
  if (file.Open(path) != 0 || !WriteLines(file.Descriptor(), SettingsText(players, display))) return failure;
  if (file.Commit() != 0) return failure;
  return std::nullopt;
}

}  // namespace quarnel

// Writing "settings.cfg". The new text goes to a temporary file beside the old one, which is renamed
// over it only once every byte is known to be on the disk: a failed save leaves the old file whole.

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/SettingsFile.h"
#include "settings/SettingsOutput.h"

namespace quarnel {

namespace {

constexpr const char* SaveFailureText =
    "Unable to save configuration to settings.cfg..\n\n"
    "Please make sure the disk is accessible and not write protected.";

constexpr int TemporaryNameAttempts = 100;

char Digit(bool on) { return on ? '1' : '0'; }

std::string SideLine(const SideConfig& side) {
  return {Digit(side.kind == PlayerKind::Human), Digit(side.difficulty == AIDifficulty::Doofis),
          Digit(side.difficulty == AIDifficulty::Laddy), '\n'};
}

// A link named path keeps pointing where it did; the file it points to is the one replaced.
std::string ReplacedPath(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// Creates an empty file with a fresh name beside target and returns its name, or nothing. Its mode is
// the old file's, or for a new file what the umask makes of 0666, as if it had been created directly.
std::optional<std::string> CreateTemporaryBeside(const std::string& target) {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::minstd_rand draw(seed());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
  struct stat old {};
  const bool keepMode = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
    std::string name = target + ".save-";
    for (int i = 0; i < 6; ++i) name.push_back(Letters[pick(draw)]);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    const bool modeSet = !keepMode || ::fchmod(fd, old.st_mode & 07777) == 0;
    if (::close(fd) != 0 || !modeSet) {
      ::unlink(name.c_str());
      return std::nullopt;
    }
    return name;
  }
  return std::nullopt;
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

// Asks the system to put the file's bytes on the disk before it replaces anything.
bool SyncToDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

}  // namespace

std::string SettingsText(const PlayerConfig& players, const DisplayOptions& display) {
  return std::string(ConfigHeader) + "\n" + SideLine(players.x) + SideLine(players.o) +
         std::string{Digit(display.delayOn), Digit(display.showStats), Digit(display.showFrames), '\n'};
}

std::optional<SettingsMessage> WriteSettingsFile(const std::string& path, const PlayerConfig& players,
                                                 const DisplayOptions& display, SettingsOutput& output) {
  const SettingsMessage failure{SettingsMessage::Kind::ErrorBox, SaveFailureText};
  const std::string target = ReplacedPath(path);
  const std::optional<std::string> temporary = CreateTemporaryBeside(target);
  if (!temporary) return failure;
  if (!WriteLines(output, *temporary, SettingsText(players, display)) || !SyncToDisk(*temporary) ||
      ::rename(temporary->c_str(), target.c_str()) != 0) {
    ::unlink(temporary->c_str());
    return failure;
  }
  return std::nullopt;
}

std::optional<SettingsMessage> WriteSettingsFile(const std::string& path, const PlayerConfig& players,
                                                 const DisplayOptions& display) {
  TextFileSettingsOutput output;
  return WriteSettingsFile(path, players, display, output);
}

}  // namespace quarnel

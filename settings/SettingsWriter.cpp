// Writing "settings.cfg" so that the file stays what it was. Where that is possible the save is
// atomic: the new text goes to an unnamed file in the same folder (Linux O_TMPFILE), which takes the old
// file's mode and owner and only then gets a name and is renamed over the old one, so a save stopped at
// any moment leaves the old file whole. That is done only for a regular file with a single name, in a
// folder where a new file can be made. Replacing anything else would change what it is: a file with
// several hard links, a device, or a file in a folder that takes no new file is written in place, a
// regular file without ever being emptied.

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <optional>
#include <string>
#include <utility>

#include "files/FileFacts.h"
#include "files/UnnamedFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsOutput.h"

namespace quarnel {

namespace {

constexpr const char* SaveFailureText =
    "Unable to save configuration to settings.cfg..\n\n"
    "Please make sure the disk is accessible and not write protected.";

// As many links as the system itself follows in one path.
constexpr int MaxLinkDepth = 40;

char Digit(bool on) { return on ? '1' : '0'; }

std::string SideLine(const SideConfig& side) {
  return {Digit(side.kind == PlayerKind::Human), Digit(side.difficulty == AIDifficulty::Doofis),
          Digit(side.difficulty == AIDifficulty::Laddy), '\n'};
}

// The file a save writes: path itself, or for a symbolic link the name at the end of its chain, which
// need not exist yet; the links stay as they are. Nothing for a loop or a chain too long to follow.
std::optional<std::string> FinalTarget(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth < MaxLinkDepth; ++depth) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) == target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    // A relative target is read from the link's own folder.
    if (target.front() != '/') target.insert(0, FolderOf(current) + "/");
    current = std::move(target);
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

// Writes the text over a regular file that must keep its identity (other names, a folder that takes no
// new file): the new text in one write at offset 0, then the file cut to its length, then synced. The
// file is never opened with truncation, so a save killed at any moment leaves the old text or the new
// one over it, never an empty file. False if any step failed.
bool RewriteInPlace(const std::string& path, const std::string& text) {
  std::string bytes;  // as text mode puts it on disk
  bytes.reserve(text.size() + 4);
  for (const char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

enum class Replacement { Done, WriteInPlace, Failed };

bool IsNoNewFileError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The new file, unnamed where the system can make one (nothing then remains of a save that is killed),
// else under the name temporary, which a save killed before its end leaves for the next one to remove.
// Returns its descriptor, or -1 with errno set; named tells which of the two it is.
int CreateNewFile(const std::string& folder, const std::string& temporary, bool& named) {
  named = false;
  const int unnamed = CreateUnnamedFile(folder);
  if (unnamed >= 0 || errno != EOPNOTSUPP) return unnamed;
  named = true;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    ::unlink(temporary.c_str());  // left by a save that did not finish
  }
  errno = EEXIST;
  return -1;
}

// Gives the new file the old one's owner where this process may, and its mode.
bool TakeOver(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Only root may give a file to another user; the file is saved all the same, as this user's.
  }
  // After the owner: a change of owner clears the set-ID bits.
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Makes the new file beside target, writes and syncs it, gives it the old file's owner and mode, and
// renames it over target. old: what target is now, or nothing for a new file. WriteInPlace when the
// folder takes no new file or the new one cannot have the old one's mode.
Replacement ReplaceByRename(const std::string& target, const struct stat* old, const std::string& text,
                            SettingsOutput& output) {
  const std::string folder = FolderOf(target);
  const std::string temporary = target + ".save";
  bool named = false;
  const int fd = CreateNewFile(folder, temporary, named);
  if (fd < 0) return IsNoNewFileError(errno) ? Replacement::WriteInPlace : Replacement::Failed;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);

  bool ok = WriteLines(output, named ? temporary : self, text) && ::fsync(fd) == 0;
  if (ok && old != nullptr && !TakeOver(fd, *old)) {
    if (named) ::unlink(temporary.c_str());
    ::close(fd);
    return Replacement::WriteInPlace;
  }
  // An unnamed file gets its name only now, complete: a rename cannot take it, a link can.
  if (ok && !named) {
    ok = NameUnnamedFile(fd, temporary);
    if (!ok && errno == EEXIST) {
      ::unlink(temporary.c_str());
      ok = NameUnnamedFile(fd, temporary);
    }
    named = ok;
  }
  // A folder with the sticky bit (as /tmp) lets only the owner replace a file that is not its own.
  bool renameRefused = false;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    renameRefused = old != nullptr && (errno == EPERM || errno == EACCES);
  }
  if (!ok && named) ::unlink(temporary.c_str());
  ok = ::close(fd) == 0 && ok;
  if (renameRefused) return Replacement::WriteInPlace;
  if (!ok) return Replacement::Failed;

  // The rename itself reaches the disk with the folder.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return Replacement::Done;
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
  const std::optional<std::string> target = FinalTarget(path);
  if (!target) return failure;

  struct stat old {};
  const bool exists = ::stat(target->c_str(), &old) == 0;
  // A write-protected file stays unsaved, as opening it for writing would: a rename would not ask.
  if (exists && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0) return failure;
  const bool inPlace = exists && (!S_ISREG(old.st_mode) || old.st_nlink > 1);
  if (!inPlace) {
    const Replacement replaced = ReplaceByRename(*target, exists ? &old : nullptr, text, output);
    if (replaced == Replacement::Done) return std::nullopt;
    if (replaced == Replacement::Failed || !exists) return failure;
  }
  if (S_ISREG(old.st_mode)) {
    return RewriteInPlace(*target, text) ? std::nullopt : std::optional<SettingsMessage>(failure);
  }
  // A device: checked as every write is; a FIFO without a reader is refused, not waited for.
  return WriteLines(output, *target, text) ? std::nullopt : std::optional<SettingsMessage>(failure);
}

std::optional<SettingsMessage> WriteSettingsFile(const std::string& path, const PlayerConfig& players,
                                                 const DisplayOptions& display) {
  TextFileSettingsOutput output;
  return WriteSettingsFile(path, players, display, output);
}

}  // namespace quarnel

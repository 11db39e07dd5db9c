/*
 * Moves text between memory and a file descriptor through a buffer, writing LF as CR LF and
 * dropping CR when reading. Written text collects until the buffer fills or Flush or Close drains
 * it, and the first failure blocks further writing until the next Open. Reading goes from ReadLine
 * through Get to Refill, which fetches a new block when the last is used up.
 */
#include "platform/TextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel {

namespace {
constexpr std::size_t BufferSize = 64 * 1024;
constexpr unsigned char EndOfFileByte = 0x1A;
}  // namespace

// Closes without draining, so text still in the buffer is lost unless Flush or Close ran first.
TextFileWriter::~TextFileWriter() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextFileWriter::Open(const std::string& path) {
  failed_ = false;
  error_ = 0;
  used_ = 0;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    failed_ = true;
    error_ = errno;
    return false;
  }
  buffer_.resize(BufferSize);
  return true;
}

bool TextFileWriter::Write(std::string_view text) {
  if (fd_ < 0 || failed_) return false;
  for (char c : text) {
    // Room for two bytes keeps CR LF together in one buffer.
    if (used_ + 2 > buffer_.size() && !Drain()) return false;
    if (c == '\n') buffer_[used_++] = '\r';
    buffer_[used_++] = c;
  }
  return true;
}

bool TextFileWriter::Drain() {
  std::size_t done = 0;
  while (done < used_) {
    // write may take fewer bytes than offered, so the loop goes on from done.
    ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      error_ = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  used_ = 0;
  return true;
}

bool TextFileWriter::Flush() {
  if (fd_ < 0 || failed_) return false;
  return Drain();
}

bool TextFileWriter::Close() {
  if (fd_ < 0) return false;
  bool ok = !failed_ && Drain();
  // An earlier error keeps its errno: a failing close is recorded only when all went well before
  // it.
  if (::close(fd_) != 0 && ok) {
    failed_ = true;
    error_ = errno;
    ok = false;
  }
  fd_ = -1;
  return ok;
}

TextFileReader::~TextFileReader() { Close(); }

bool TextFileReader::Open(const std::string& path) {
  Close();
  error_ = 0;
  ended_ = false;
  pos_ = end_ = 0;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  buffer_.resize(BufferSize);
  return true;
}

void TextFileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TextFileReader::Refill() {
  if (ended_ || fd_ < 0) return false;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) error_ = errno;
      ended_ = true;
      return false;
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
  }
}

int TextFileReader::Get() {
  for (;;) {
    if (pos_ == end_ && !Refill()) return -1;
    // Unsigned, so a byte 0xFF comes back as 255 and not as the end mark -1.
    unsigned char c = buffer_[pos_++];
    if (c == '\r') continue;
    if (c == EndOfFileByte) {
      ended_ = true;
      // Drops the rest of the block, so the next Get turns to Refill, which refuses once ended_ is
      // set.
      pos_ = end_;
      return -1;
    }
    return c;
  }
}

// Characters past maxChars are read and dropped, so the next call starts on the next line: with 4,
// "abcdef" gives "abcd". A last line without LF still counts as a line.
bool TextFileReader::ReadLine(std::string& line, std::size_t maxChars) {
  line.clear();
  int c = Get();
  if (c < 0) return false;
  while (c >= 0 && c != '\n') {
    if (line.size() < maxChars) line.push_back(static_cast<char>(c));
    c = Get();
  }
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace quarnel

#include "files/TextFile.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "files/AllBytes.h"
#include "files/OpenFile.h"

namespace quarnel {

namespace {
// Large enough that a whole line of the usual formats sits in the reader's buffer, and that a writer
// hands the system few, large writes.
constexpr std::size_t BufferSize = std::size_t{128} * 1024;
constexpr unsigned char EndOfFileByte = 0x1A;
}  // namespace

TextFileWriter::~TextFileWriter() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextFileWriter::Open(const std::string& path, WriteWait wait) {
  failed_ = false;
  gaveUp_ = false;
  error_ = 0;
  used_ = 0;
  wait_ = std::move(wait);
  fd_ = OpenDestination(path);
  if (fd_ >= 0 && !wait_.Prepare(fd_)) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    errno = error;
  }
  if (fd_ < 0) {
    failed_ = true;
    error_ = errno;
    return false;
  }
  buffer_.resize(BufferSize);
  return true;
}

bool TextFileWriter::OpenDescriptor(int fd) {
  failed_ = fd < 0;
  gaveUp_ = false;
  wait_ = WriteWait();
  error_ = fd < 0 ? EBADF : 0;
  used_ = 0;
  fd_ = fd;
  if (fd_ >= 0) buffer_.resize(BufferSize);
  return fd_ >= 0;
}

std::string TextModeBytes(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  for (const char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  return bytes;
}

bool TextFileWriter::Write(std::string_view text) {
  if (fd_ < 0 || failed_) return false;
  const char* p = text.data();
  const char* const end = p + text.size();
  // Whole runs between LFs are copied at once; only the LFs need a byte of their own.
  while (p < end) {
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* runEnd = lf != nullptr ? lf : end;
    while (p < runEnd) {
      if (used_ == buffer_.size() && !Drain()) return false;
      std::size_t n = std::min(buffer_.size() - used_, static_cast<std::size_t>(runEnd - p));
      std::memcpy(buffer_.data() + used_, p, n);
      used_ += n;
      p += n;
    }
    if (lf != nullptr) {
      // Room for two bytes keeps CR LF together in one buffer.
      if (used_ + 2 > buffer_.size() && !Drain()) return false;
      buffer_[used_++] = '\r';
      buffer_[used_++] = '\n';
      ++p;
    }
  }
  return true;
}

bool TextFileWriter::WriteVerbatim(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  if (used_ + bytes.size() <= buffer_.size()) {
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return true;
  }
  // Too big for the buffer: what is buffered goes first, then the bytes straight from the caller.
  if (!Drain()) return false;
  return Send(bytes.data(), bytes.size());
}

bool TextFileWriter::Send(const char* data, std::size_t count) {
  const int error = WriteAll(fd_, data, count, AtPosition, &wait_);
  if (error == 0) return true;
  failed_ = true;
  gaveUp_ = error == WaitGivenUp;
  error_ = gaveUp_ ? ECANCELED : error;
  return false;
}

bool TextFileWriter::Drain() {
  if (!Send(buffer_.data(), used_)) return false;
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
  fd_ = OpenSource(path);
  if (fd_ < 0) {
    error_ = errno;
    return false;
  }
  buffer_.resize(BufferSize);
  return true;
}

bool TextFileReader::OpenDescriptor(int fd) {
  Close();
  error_ = fd < 0 ? EBADF : 0;
  ended_ = false;
  pos_ = end_ = 0;
  fd_ = fd;
  if (fd_ >= 0) buffer_.resize(BufferSize);
  return fd_ >= 0;
}

void TextFileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Keeps the unread bytes, moved to the front, and appends what one read delivers. False when nothing
// new arrived. A 0x1A byte, which ends the file, is looked for only where a line is read (EndsAt): the
// bulk readers of Ahead() take no line that holds one, and no read follows one in the buffer.
bool TextFileReader::ReadMore() {
  if (ended_ || fd_ < 0) return false;
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == buffer_.size()) return false;
  std::size_t got = 0;
  const int error = ReadAll(fd_, buffer_.data() + end_, buffer_.size() - end_, got, Fill::FirstBytes);
  if (got == 0) {
    error_ = error;
    ended_ = true;
    return false;
  }
  end_ += got;
  return true;
}

// Ends the file at the first 0x1A byte in [from, to), if there is one: true then.
bool TextFileReader::EndsAt(const unsigned char* from, const unsigned char* to) {
  const auto* stop = static_cast<const unsigned char*>(
      std::memchr(from, EndOfFileByte, static_cast<std::size_t>(to - from)));
  if (stop == nullptr) return false;
  end_ = static_cast<std::size_t>(stop - buffer_.data());
  ended_ = true;
  return true;
}

TextFileReader::LinePiece TextFileReader::ReadLinePiece(std::size_t maxChars) {
  maxChars = std::max<std::size_t>(maxChars, 1);
  if (buffer_.empty()) return {{}, false, true};  // never opened
  // Fast path: the whole line lies in the buffer and its only CRs stand right before its end, as in
  // every file this program writes. The piece is then a view into the buffer, with nothing copied.
  for (;;) {
    const unsigned char* base = buffer_.data();
    const unsigned char* from = base + pos_;
    const auto* lf = static_cast<const unsigned char*>(std::memchr(from, '\n', end_ - pos_));
    if (lf != nullptr || ended_ || fd_ < 0) {
      const unsigned char* lineEnd = lf != nullptr ? lf : base + end_;
      const unsigned char* textEnd = lineEnd;
      while (textEnd > from && textEnd[-1] == '\r') --textEnd;
      auto length = static_cast<std::size_t>(textEnd - from);
      // The slow way looks at every byte, the one that ends the file included.
      if (length > maxChars || std::memchr(from, '\r', length) != nullptr) break;
      if (EndsAt(from, lineEnd)) continue;  // the file ends within the line: measured again up to there
      LinePiece piece{{reinterpret_cast<const char*>(from), length}, false, lf == nullptr};
      pos_ = lf != nullptr ? static_cast<std::size_t>(lf - base) + 1 : end_;
      return piece;
    }
    if (EndsAt(from, base + end_)) continue;         // nothing is read after the end
    if (pos_ == 0 && end_ == buffer_.size()) break;  // a line longer than the whole buffer
    ReadMore();
  }
  return SlowPiece(maxChars);
}

// Byte by byte into scratch_, for lines with stray CRs, lines longer than maxChars and lines longer
// than the buffer. Memory stays at maxChars whatever the line holds.
TextFileReader::LinePiece TextFileReader::SlowPiece(std::size_t maxChars) {
  if (scratch_.capacity() < maxChars) scratch_.reserve(maxChars);
  scratch_.clear();
  for (;;) {
    if (pos_ == end_) {
      pos_ = end_ = 0;
      if (!ReadMore() && pos_ == end_) return {scratch_, false, true};
      continue;
    }
    unsigned char c = buffer_[pos_];
    if (c == EndOfFileByte) {
      end_ = pos_;
      ended_ = true;
      continue;
    }
    if (c == '\r') {
      ++pos_;
      continue;
    }
    if (c == '\n') {
      ++pos_;
      return {scratch_, false, false};
    }
    if (scratch_.size() == maxChars) return {scratch_, true, false};
    scratch_.push_back(static_cast<char>(c));
    ++pos_;
  }
}

}  // namespace quarnel

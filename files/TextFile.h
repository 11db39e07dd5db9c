#pragma once
// This platform's text mode, which Linux lacks: every LF written reaches the disk as CR LF; a read drops
// every CR byte and ends at the first 0x1A byte. No Qt here: the settings and hex libraries use it.
// Every failure is reported, never swallowed: a full disk must not look like success.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/NoZeroAllocator.h"
#include "files/WriteWait.h"

namespace quarnel {

// The bytes text mode puts on disk for text, at once: for a caller that writes them itself (a rewrite in
// place takes them in one write).
std::string TextModeBytes(std::string_view text);

class TextFileWriter {
 public:
  TextFileWriter() = default;
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;
  ~TextFileWriter();  // closes without reporting; call Close() to learn whether the data reached the disk

  // Creates the file or cuts it to nothing, never waiting (see OpenDestination). False on failure
  // (ErrorNumber() tells why). A pipe or device that takes nothing for a while is waited for as wait
  // says; a wait given up fails the write with GaveUp() set.
  bool Open(const std::string& path, WriteWait wait = {});
  // Takes over an open descriptor (standard output, a file made by the caller), written from where it
  // stands and closed by Close(). False for a negative fd.
  bool OpenDescriptor(int fd);
  // Buffers text, turning each LF into CR LF. False once any write has failed.
  bool Write(std::string_view text);
  // Writes bytes exactly as they stand, no LF turned into CR LF: for callers that have put in the CRs
  // themselves and want to spare the copy. False once any write has failed.
  bool WriteVerbatim(std::string_view bytes);
  // Hands everything buffered to the system.
  bool Flush();
  // Flushes and closes; false if anything since Open failed.
  bool Close();

  bool IsOpen() const { return fd_ >= 0; }
  int ErrorNumber() const { return error_; }
  // The failure was the caller's own wait giving up, not the destination refusing the bytes.
  bool GaveUp() const { return gaveUp_; }

 private:
  bool Drain();
  // Hands count bytes to the system; false when they did not all go.
  bool Send(const char* data, std::size_t count);

  int fd_ = -1;
  bool failed_ = false;
  bool gaveUp_ = false;
  int error_ = 0;
  WriteWait wait_;
  std::vector<char, NoZeroAllocator<char>> buffer_;  // written before it is read
  std::size_t used_ = 0;
};

class TextFileReader {
 public:
  TextFileReader() = default;
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;
  ~TextFileReader();

  // Only a regular file opens (see OpenSource). False on failure (ErrorNumber() tells why).
  bool Open(const std::string& path);
  // Takes over an open descriptor (standard input, a pipe), read from where it stands and closed by
  // Close(). False for a negative fd.
  bool OpenDescriptor(int fd);
  void Close();

  // One piece of the current line, CRs dropped, in bounded memory whatever the line's length.
  struct LinePiece {
    std::string_view text;  // valid until the next read; at most maxChars characters
    bool goesOn = false;    // the line holds more characters; the next call continues it
    bool atEnd = false;     // the file ended (or a read failed) before an LF closed the line
  };
  // The next piece: up to maxChars (>= 1) characters of the line. A line of exactly maxChars
  // characters comes as one piece with goesOn false. At the end of the file every call gives an
  // empty piece with atEnd set. An LF ending the line is consumed, never returned.
  LinePiece ReadLinePiece(std::size_t maxChars);

  // For a caller that takes the usual lines straight from the read-ahead, where a piece at a time
  // costs more than the lines themselves: the bytes read and not yet taken, exactly as in the file
  // (CRs kept). They may hold a 0x1A byte, where the file ends, and what the file holds after it: the
  // caller takes only whole lines of its own kinds of characters, never one holding that byte, and
  // leaves the rest to ReadLinePiece, which ends the file there. Valid until the next read.
  // Take(count) consumes the first count of them; ReadLinePiece goes on after them.
  std::string_view Ahead() const { return {reinterpret_cast<const char*>(buffer_.data()) + pos_, end_ - pos_}; }
  void Take(std::size_t count) { pos_ += std::min(count, end_ - pos_); }

  bool IsOpen() const { return fd_ >= 0; }
  bool ReadFailed() const { return error_ != 0; }
  int ErrorNumber() const { return error_; }

 private:
  bool ReadMore();
  bool EndsAt(const unsigned char* from, const unsigned char* to);
  LinePiece SlowPiece(std::size_t maxChars);

  int fd_ = -1;
  int error_ = 0;
  bool ended_ = false;
  std::vector<unsigned char, NoZeroAllocator<unsigned char>> buffer_;  // read into before it is looked at
  std::string scratch_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

}  // namespace quarnel

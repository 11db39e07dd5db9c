#pragma once
// The loops around read() and write() that every reader and writer in files/ runs: one rule for a call
// that is interrupted, one that would block, and one that takes nothing. Results are errno values; each
// class words them its own way (a flag and ErrorNumber(), a FileError, an errno passed up).

#include <sys/types.h>

#include <cstddef>

namespace quarnel {

class WriteWait;

// Where a transfer happens: at the descriptor's position, which it moves on (read, write); or at an
// offset from the file's start, the position left alone (pread, pwrite).
inline constexpr off_t AtPosition = -1;

// What WriteAll returns when the caller's wait gave up: no errno, so that a stop the caller asked for is
// never taken for a failure of the destination.
inline constexpr int WaitGivenUp = -1;

// Writes all count bytes. An interrupted write is made again. A destination that takes nothing for now
// (EAGAIN: a non-blocking pipe or device) is waited on through wait where one is given, else EAGAIN is
// the error. A write that takes nothing would be made again for ever: ENOSPC, as a full disk. Returns 0,
// errno, or WaitGivenUp.
int WriteAll(int fd, const void* bytes, std::size_t count, off_t at = AtPosition, WriteWait* wait = nullptr);

enum class Fill {
  Whole,       // until count bytes came or the file ended
  FirstBytes,  // until one read delivered any byte or the file ended: a pipe's reader takes what has come
};

// Reads up to count bytes into out, as fill says; an interrupted read is made again. got: the bytes read,
// also when an error ends the reading; fewer than count (with Fill::Whole) only at the end of the file.
// Returns 0 or errno.
int ReadAll(int fd, void* out, std::size_t count, std::size_t& got, Fill fill = Fill::Whole, off_t at = AtPosition);

}  // namespace quarnel

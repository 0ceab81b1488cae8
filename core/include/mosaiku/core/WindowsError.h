#pragma once

// Windows only: the messages are made from the C library's error numbers.

namespace mosaiku {

// The C library's number (ENOENT, EACCES, ...) for a Windows system error
// code (GetLastError), EIO where there is none.
int ErrorNumberOf(unsigned long systemError);

}  // namespace mosaiku

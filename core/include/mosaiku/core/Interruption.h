#pragma once

namespace mosaiku {

// True once SIGINT, SIGTERM or SIGHUP, or a crash signal (on Windows: a
// console's Ctrl+C, Ctrl+Break or close) has begun to end the process: the
// hidden files of the pages being written are being removed, and nothing more
// is to be printed (the user pressed Ctrl+C). Safe on any thread. Where no
// page ever had a hidden name the program installs no handler, the signal
// ends the process at once, and this stays false.
bool EndingBySignal() noexcept;

}  // namespace mosaiku

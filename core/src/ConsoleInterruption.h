#pragma once

namespace mosaiku {

// Windows only. The console control handler of RemovedOnSignal: on Ctrl+C,
// Ctrl+Break, the console closed, a log-off or a shutdown it removes every
// covered name and answers that it did not handle the event, so that the
// next handler, the system's own, ends the process.
int __stdcall RemoveNamesOnConsoleEvent(unsigned long event);

}  // namespace mosaiku

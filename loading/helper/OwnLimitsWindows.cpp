#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "OwnLimits.h"

namespace mosaiku {
namespace {

// Ends the process with the exception's code at once: no error dialog, no
// debugger (wine starts one where Windows would not).
LONG WINAPI EndWithTheException(EXCEPTION_POINTERS* exception) {
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

// The caller starts this program suspended in a job object that holds its
// memory and processor time and ends it with the job; here it only asks that
// a crash end it at once, without the system's error dialog.
bool LimitThisProcess(const std::vector<std::string_view>& arguments) {
  if (arguments.size() != 4 || arguments[0] != "--address-space" ||
      arguments[2] != "--processor-seconds") {
    return false;
  }
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(EndWithTheException);
  return true;
}

void PrepareStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16);
}

}  // namespace mosaiku

#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "mosaiku/cli/CommandLine.h"

namespace mosaiku::cli {

// The converter has no display, so colour pictures stay 24-bit as on any
// true-colour screen; greyscale ones still come out as the window shows them.
inline constexpr int kConverterDisplayDepth = 24;

// Exit statuses.
inline constexpr int kExitWritten = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// One line of stderr: the program's name and the text the window's error box
// would show for the same message.
std::string ErrorLine(std::string_view message);

// Loads the input and writes its page where the request says. A failure is
// reported on `errors`; the result is kExitWritten or kExitFailed. A progress
// line goes to `errors` when `showProgress` is set and the page is long; a
// large page (PageFacts) is announced there first unless the request is quiet.
int Convert(const ConvertRequest& request, std::ostream& errors, bool showProgress);

// The whole program after the program name: parses, then helps, reports the
// version or converts. `errorsGoToTerminal` allows the progress line.
int RunConverter(std::span<const std::string_view> arguments, std::ostream& out,
                 std::ostream& errors, bool errorsGoToTerminal);

}  // namespace mosaiku::cli

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mosaiku {

// What Windows does not let a file name (one component, UTF-8) be, in plain
// words ready to follow "Cannot open file ...": a device's name with or
// without an extension (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$;
// "aux.png.jpg" too), or a name ending in a dot or a blank, which Windows
// drops. Nothing for a name Windows keeps as it is. Pure text: it tells the
// same on every system.
std::optional<std::string> WindowsNameProblem(std::string_view fileName);

}  // namespace mosaiku

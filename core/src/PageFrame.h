#pragma once

#include <string_view>

namespace mosaiku {

// What stands before the table of today's page and of the mail page, and after
// the last of the light page's tables: every page form opens and ends alike.
inline constexpr std::string_view kPageHead = "<html><header><title>Quenby</title></header><body>";
inline constexpr std::string_view kPageEnd = "</body></html>";

}  // namespace mosaiku

#pragma once

#include <string>
#include <vector>

#include "mosaiku/rules/FileFilters.h"

namespace mosaiku::win32 {

// The open dialog's filter list as GetOpenFileNameW reads it: each entry's
// text and its patterns ("*.jpg;*.jpeg", or "*.*" for every file), each ended
// by a null character, and one more null at the end. The dialog matches the
// endings in any case.
std::wstring DialogFilterText(const std::vector<rules::FileFilter>& filters);

}  // namespace mosaiku::win32

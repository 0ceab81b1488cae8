#pragma once

#include <string_view>
#include <vector>

namespace mosaiku {

// Sets the limits the arguments name (--address-space BYTES
// --processor-seconds N) on this process, where the system lets a process
// limit itself, and makes its memory start in a fixed state; false for
// arguments it does not know or a limit it cannot set.
bool LimitThisProcess(const std::vector<std::string_view>& arguments);

// Standard input and output carry bytes, not text.
void PrepareStandardStreams();

}  // namespace mosaiku

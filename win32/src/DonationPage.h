#pragma once

#include <string>

namespace mosaiku::win32 {

// What Yes in the donation prompt opens: the maker's page when the build was
// given its address, otherwise the about page that comes beside the program.
std::string DonationPageAddress();

}  // namespace mosaiku::win32

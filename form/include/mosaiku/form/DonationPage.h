#pragma once

#include <string>

namespace mosaiku::form {

// What Yes in the donation prompt opens: the maker's page when the build was
// given its address (MOSAIKU_DONATION_URL), otherwise the path of the about
// page that comes with the program, found at its place relative to the
// program's folder (share/mosaiku/about.html beside bin/ on Linux, beside the
// program on Windows). UTF-8.
std::string DonationPageAddress();

}  // namespace mosaiku::form

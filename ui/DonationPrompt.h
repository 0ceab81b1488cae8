#pragma once

#include <QString>

namespace mosaiku::ui {

// The maker's page that a Yes to the donation prompt (rules::DonationPromptText) opens: the address
// set at build time (MOSAIKU_DONATION_URL) or, without one, the path of the about page that comes
// with the program (share/mosaiku/about.html beside the program's bin folder).
QString DonationPageAddress();

}  // namespace mosaiku::ui

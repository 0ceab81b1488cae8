#pragma once

#include <QString>

namespace mosaiku::ui {

// The prompt shown when the window opens and from its About button.
QString DonationPromptCaption();
QString DonationPromptText();

// The maker's page that a Yes opens: the address set at build time
// (MOSAIKU_DONATION_URL) or, without one, the path of the about page that comes
// with the program (share/mosaiku/about.html beside the program's bin folder).
QString DonationPageAddress();

}  // namespace mosaiku::ui

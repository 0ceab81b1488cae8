#pragma once

#include <QString>

namespace mosaiku::ui {

// The prompt shown when the window opens and from its About button.
QString DonationPromptCaption();
QString DonationPromptText();

// The maker's page that a Yes opens; set at build time (MOSAIKU_DONATION_URL).
QString DonationPageAddress();

}  // namespace mosaiku::ui

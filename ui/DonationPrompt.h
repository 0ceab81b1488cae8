#pragma once

#include <QString>

namespace mosaiku::ui {

// The maker's page that a Yes to the donation prompt opens (form::DonationPageAddress), as Qt text.
QString DonationPageAddress();

}  // namespace mosaiku::ui

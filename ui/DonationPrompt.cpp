/*
 * Hands on the form layer's donation address, converted to Qt text.
 */
#include "DonationPrompt.h"

#include "PathText.h"
#include "mosaiku/form/DonationPage.h"

namespace mosaiku::ui {

QString DonationPageAddress() {
  return FromNativeName(form::DonationPageAddress());
}

}  // namespace mosaiku::ui

/*
 * Chooses between an address fixed at build time and a page in the program's own folder.
 */
#include "DonationPage.h"

#include "mosaiku/core/ExecutablePath.h"

namespace mosaiku::win32 {

std::string DonationPageAddress() {
  const std::string configured = MOSAIKU_DONATION_URL;
  if (!configured.empty()) {
    return configured;
  }
  // u8string yields char8_t, so its bytes are copied into a plain string.
  const std::u8string page = (ExecutableFolder() / "about.html").u8string();
  return std::string(page.begin(), page.end());
}

}  // namespace mosaiku::win32

/*
 * Yields the configured address if there is one, and otherwise the normalized path of a page
 * located relative to the folder of the running program.
 */
#include "mosaiku/form/DonationPage.h"

#include <filesystem>

#include "FormState.h"
#include "mosaiku/core/ExecutablePath.h"

namespace mosaiku::form {

std::string DonationPageAddress() {
  const std::string configured = MOSAIKU_DONATION_URL;
  if (!configured.empty()) {
    return configured;
  }
  const std::filesystem::path aboutPage =
      ExecutableFolder() / std::filesystem::path(MOSAIKU_ABOUT_PAGE_FROM_PROGRAM);
  return TextOf(aboutPage.lexically_normal());
}

}  // namespace mosaiku::form

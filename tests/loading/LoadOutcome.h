#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "mosaiku/core/Error.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku::testing_support {

// What the load of a file held in memory comes to, as text a test compares:
// "picture <W> x <H>", or the error's message.
inline std::string OutcomeOf(std::span<const std::uint8_t> file,
                             std::size_t budget = DecodeMemoryBudget()) {
  constexpr int kTrueColour = 24;
  try {
    const Picture picture =
        DecodePicture(file, kTrueColour, OrientationPolicy::TurnUpright, budget);
    return "picture " + std::to_string(picture.Width()) + " x " + std::to_string(picture.Height());
  } catch (const Error& error) {
    return error.what();
  }
}

}  // namespace mosaiku::testing_support

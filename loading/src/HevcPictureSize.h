#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mosaiku {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PictureSize&) const = default;
};

// The size of the pictures libheif's HEVC decoder makes of an item: the coded
// size that its sequence parameter sets declare, less their conformance
// window. libheif hands the decoder the parameter sets of the item's `hvcC`
// box (`configuration`, the box's body) followed by the item's data
// (`codedData`, NAL units each after a 4-byte length), which may hold sets of
// its own; whichever set a picture uses, all must declare one size. Nothing
// where there is no set, where one cannot be read or where they differ.
// The data is read in place, in the pieces (the item's extents) that libheif
// joins, and only the first bytes of each parameter set are copied.
std::optional<PictureSize> HevcPictureSize(
    std::span<const std::uint8_t> configuration,
    const std::vector<std::span<const std::uint8_t>>& codedData);

// The same for data in one piece.
std::optional<PictureSize> HevcPictureSize(std::span<const std::uint8_t> configuration,
                                           std::span<const std::uint8_t> codedData);

}  // namespace mosaiku

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "HevcPictureSize.h"

namespace mosaiku {

// What a grid picture declares: a picture made of rows x columns tiles, each
// a coded picture of its own, cut to the declared size on the right and at
// the bottom. libheif 1.15 tells the grid's size, but neither how many tiles
// it names nor their sizes, so these are read from the file's boxes.
struct HeifGrid {
  struct Tile {
    PictureSize declared;  // its `ispe` box, where libheif places it; 0 x 0 where it has none
    // The size its decoder makes, which libheif lays there whole; nothing where
    // that cannot be told (a tile not coded in HEVC, or one turned or cropped).
    std::optional<PictureSize> coded;
  };
  int rows = 0;
  int columns = 0;
  std::uint32_t width = 0;  // the size the grid declares
  std::uint32_t height = 0;
  std::vector<Tile> tiles;  // in the order the grid names them
  // False where the grid's description, tiles or their properties cannot be
  // read as libheif reads them.
  bool read = true;
};

// The grids among the pictures libheif decodes for the file's primary
// picture: itself, the pictures it is made of (tiles, a derived picture's
// parts) and their auxiliary pictures (the alpha plane libheif lays over one
// among them). Read from the boxes libheif reads: up to the first top-level
// box it cannot read, the last `meta` box among them. None where the boxes
// that would say so cannot be read (libheif then finds the damage itself).
std::vector<HeifGrid> GridsOfThePrimaryPicture(std::span<const std::uint8_t> file);

}  // namespace mosaiku

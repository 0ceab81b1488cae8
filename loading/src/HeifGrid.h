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
  // False where the primary picture is a grid whose description, tiles or
  // their properties cannot be read as libheif reads them.
  bool read = true;
};

// The grid of the file's primary picture, from the boxes libheif reads (up to
// the first top-level box it cannot read, the last `meta` box among them);
// nothing where that picture is not a grid, or where the boxes that would say
// so cannot be read (libheif then finds the damage itself).
std::optional<HeifGrid> PrimaryGridOf(std::span<const std::uint8_t> file);

}  // namespace mosaiku

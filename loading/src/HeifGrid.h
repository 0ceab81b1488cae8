#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mosaiku {

// What a grid picture declares: a picture made of rows x columns tiles, each
// a coded picture of its own, cut to the declared size on the right and at
// the bottom. libheif 1.15 tells the grid's size, but neither how many tiles
// it names nor their size, so these are read from the file's boxes.
struct HeifGrid {
  struct Tile {
    std::uint32_t width = 0;  // its `ispe` box; 0 x 0 where it has none
    std::uint32_t height = 0;
  };
  int rows = 0;
  int columns = 0;
  std::uint32_t width = 0;  // the size the grid declares
  std::uint32_t height = 0;
  std::vector<Tile> tiles;  // in the order the grid names them
};

// The grid of the file's primary picture; nothing where that picture is not a
// grid, or where the boxes that would say so cannot be read (libheif then
// finds the damage itself).
std::optional<HeifGrid> PrimaryGridOf(std::span<const std::uint8_t> file);

}  // namespace mosaiku

#pragma once

#include <cstdint>
#include <map>
#include <memory>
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
    std::uint32_t item = 0;
    PictureSize declared;  // its `ispe` box, where libheif places it; 0 x 0 where it has none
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

// An overlay picture: libheif decodes it on a canvas of the size its own
// description gives, whatever size its `ispe` box declares.
struct HeifOverlay {
  PictureSize declared;               // its `ispe` box; 0 x 0 where it has none
  std::optional<PictureSize> canvas;  // nothing where the description cannot be read
};

// One `meta` box, read as libheif 1.15 reads it, and the derived pictures
// among those libheif decodes for its primary picture: itself, the pictures
// it is made of (tiles, a derived picture's parts) and their auxiliary
// pictures (the alpha plane libheif lays over one among them).
class HeifPrimaryPicture {
 public:
  // The `meta` boxes among the top-level boxes (up to the first whose size
  // cannot be read, where libheif stops) that name `primaryItem`, the primary
  // item libheif found, as theirs. libheif takes the last box it can parse
  // whole; which one that is need not be told here, since every box that may
  // be it is read. None where the boxes are read otherwise than libheif reads
  // them. `file` must outlive them.
  static std::vector<HeifPrimaryPicture> InEveryMeta(std::span<const std::uint8_t> file,
                                                     std::uint32_t primaryItem);

  HeifPrimaryPicture(HeifPrimaryPicture&&) noexcept;
  HeifPrimaryPicture& operator=(HeifPrimaryPicture&&) noexcept;
  ~HeifPrimaryPicture();

  // False where a box libheif needs for the pictures (`iinf`, `iref`, `iprp`,
  // `iloc`) is missing or cannot be read as libheif reads it: then the
  // pictures are not told.
  bool Readable() const;
  const std::vector<HeifGrid>& Grids() const { return grids_; }
  const std::vector<HeifOverlay>& Overlays() const { return overlays_; }

  // The size that libheif's HEVC decoder makes of `item`, read in place from
  // the item's data, once for the data of many items; nothing where that
  // cannot be told (an item not coded in HEVC, one turned or cropped, or
  // items whose data, overlapping, would take more than the file to read).
  std::optional<PictureSize> CodedSize(std::uint32_t item) const;

 private:
  struct Boxes;
  explicit HeifPrimaryPicture(std::unique_ptr<Boxes> boxes);

  std::unique_ptr<Boxes> boxes_;
  std::vector<HeifGrid> grids_;
  std::vector<HeifOverlay> overlays_;
};

}  // namespace mosaiku

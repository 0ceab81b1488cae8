#include "HeifGridCheck.h"

#include <string>

#include "HeifGrid.h"
#include "mosaiku/core/Error.h"

namespace mosaiku {
namespace {

Error HeifError(const std::string& reason) {
  return Error("HEIF error: " + reason);
}

std::string SizeText(PictureSize size) {
  return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// Up to 2^32 - 1 pixels a side: the product could overflow.
void RequireMemoryFor(std::uint64_t width, std::uint64_t height, std::size_t bytesPerPixel,
                      std::size_t memoryBudget) {
  if (width > 0 && height > 0 && width > memoryBudget / bytesPerPixel / height) {
    throw PictureTooLarge(width, height);
  }
}

// libheif 1.15 makes a grid's picture at the size the grid declares and lays
// each tile whole where the `ispe` sizes of the tiles before it place it,
// leaving black whatever they do not cover: a few bytes declaring 30000 x
// 30000 pixels over one small tile cost seconds and gigabytes, and tiles
// coded larger than they declare overlap. So the tiles must be as many as the
// grid's cells, each coded at the one size they all declare, and cover the
// declared size; and the memory rule counts every tile, since the whole of
// each is decoded. The memory rule comes before any tile's data is read: a
// grid of thousands of tiles is refused from its boxes alone.
void RequireTilesCoverTheGrid(const HeifGrid& grid, const HeifPrimaryPicture& picture,
                              std::size_t bytesPerPixel, std::size_t memoryBudget) {
  if (!grid.read) {
    throw HeifError("the grid's description or tiles cannot be read");
  }
  const std::size_t cells = std::size_t(grid.rows) * std::size_t(grid.columns);
  if (grid.tiles.size() != cells) {
    throw HeifError("the grid has " + std::to_string(grid.rows) + " x " +
                    std::to_string(grid.columns) + " cells but names " +
                    std::to_string(grid.tiles.size()) + " tiles");
  }
  const PictureSize tile = grid.tiles.front().declared;
  for (const HeifGrid::Tile& other : grid.tiles) {
    if (other.declared != tile || tile.width == 0 || tile.height == 0) {
      throw HeifError("the tiles of the grid are not all of one declared size");
    }
  }
  // The refusal names what the tiles make, which may be far more than the grid shows.
  const std::uint64_t tiledWidth = std::uint64_t(grid.columns) * tile.width;
  const std::uint64_t tiledHeight = std::uint64_t(grid.rows) * tile.height;
  RequireMemoryFor(tiledWidth, tiledHeight, bytesPerPixel, memoryBudget);
  if (tiledWidth < grid.width || tiledHeight < grid.height) {
    throw HeifError("a grid of " + std::to_string(grid.rows) + " x " +
                    std::to_string(grid.columns) + " tiles of " + SizeText(tile) +
                    " pixels does not cover the " + SizeText({grid.width, grid.height}) +
                    " it declares");
  }
  for (const HeifGrid::Tile& each : grid.tiles) {
    const std::optional<PictureSize> coded = picture.CodedSize(each.item);
    if (!coded) {
      throw HeifError("the coded size of the grid's tiles cannot be told");
    }
    if (*coded != tile) {
      throw HeifError("a tile of the grid is coded at " + SizeText(*coded) + " pixels, not the " +
                      SizeText(tile) + " it declares");
    }
  }
}

// libheif decodes an overlay onto a canvas of the size its description
// gives: 254 bytes declaring a picture of 1 x 1 pixels may ask for a canvas
// of 32000 x 32000, which would then be refused as another size than the
// header declares, after seconds and gigabytes.
void RequireTheCanvasDeclared(const HeifOverlay& overlay, std::size_t bytesPerPixel,
                              std::size_t memoryBudget) {
  if (!overlay.canvas) {
    throw HeifError("the overlay's description cannot be read");
  }
  if (*overlay.canvas != overlay.declared) {
    throw HeifError("an overlay's canvas of " + SizeText(*overlay.canvas) + " pixels is not the " +
                    SizeText(overlay.declared) + " it declares");
  }
  RequireMemoryFor(overlay.canvas->width, overlay.canvas->height, bytesPerPixel, memoryBudget);
}

}  // namespace

void RequireDerivedPicturesAsDeclared(std::span<const std::uint8_t> file, std::uint32_t primaryItem,
                                      std::size_t bytesPerPixel, std::size_t memoryBudget) {
  const std::vector<HeifPrimaryPicture> candidates =
      HeifPrimaryPicture::InEveryMeta(file, primaryItem);
  if (candidates.empty()) {
    throw HeifError("the boxes that describe the picture cannot be read");
  }
  for (const HeifPrimaryPicture& picture : candidates) {
    if (!picture.Readable()) {
      throw HeifError("the boxes that describe the picture cannot be read");
    }
    for (const HeifOverlay& overlay : picture.Overlays()) {
      RequireTheCanvasDeclared(overlay, bytesPerPixel, memoryBudget);
    }
    for (const HeifGrid& grid : picture.Grids()) {
      RequireTilesCoverTheGrid(grid, picture, bytesPerPixel, memoryBudget);
    }
  }
}

}  // namespace mosaiku

#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "mosaiku/loading/ColourDescription.h"

namespace mosaiku::testing_support {

// A HEIF file made by libheif's own encoder, heif-enc, from a PNG that
// MakePng writes (busy noise, alpha included where the colour type has it).
struct HeifFixture {
  std::string name;
  int colourType = 2;  // the PNG's, in PNG's numbering (0 grey, 2 RGB, 4 grey + alpha, 6 RGBA)
  int bitDepth = 8;    // 10 or 12: the PNG has 16-bit samples, coded at this depth
  int width = 13;
  int height = 11;
  bool avif = false;      // AV1 coding instead of HEVC
  bool lossless = false;  // lossless coding of RGB at full chroma resolution
};

std::vector<std::uint8_t> MakeHeif(const HeifFixture& fixture);
inline void PrintTo(const HeifFixture& fixture, std::ostream* out) {
  *out << fixture.name;
}

// A HEIC of busy gradients coded with libheif's encoding API, for what
// heif-enc does not write: the rotation and mirroring that EXIF's orientation
// (1 to 8) names, so that a viewer turns the coded picture upright, and colr
// boxes of chosen content. Every fixture of one size codes the same pixels.
struct CodedHeif {
  int width = 37;
  int height = 21;
  int orientation = 1;
  std::vector<std::uint8_t> iccProfile = {};  // a `prof` box when not empty
  std::optional<NclxColour> nclx = {};        // an `nclx` box
};

std::vector<std::uint8_t> CodeHeif(const CodedHeif& coded);

inline constexpr int kGridTileSide = 64;

// How a grid file departs from the layout of ftyp, meta and mdat boxes.
enum class GridFileOddity {
  kNone,
  kByteAfterTheLastBox,  // one byte of junk after the `mdat` box
  kMdatPastTheEnd,       // the `mdat` box claims more bytes than the file holds
  kTileMetaBefore,       // a second `meta` box before the grid's, showing the first tile alone
  kTileMetaAfter,        // the same box after the grid's
  kDimgInsideAnotherReference,  // the grid's reference to its tiles inside another, by size
  kShownThroughIdentity,        // the primary picture an `iden` derivation of the grid
  // 20 bytes after the last box: a `meta` box whose `pitm` box has no body,
  // which libheif fails to read, keeping the grid's.
  kMetaTail,
  // The grid's description in a second extent after one of length 0, which
  // libheif reads as no bytes; in `idat` before them a description of one
  // 64 x 64 tile.
  kDescriptionAfterAnEmptyExtent,
  kOneByteNalInData,           // each tile's data starts with a NAL unit of one byte (0x42)
  kOneByteNalInConfiguration,  // the tiles' `hvcC` box holds a NAL unit of one byte too
  kTileDataRepeated,           // the nth tile's data is the coded tile n times over, in n extents
};

// A grid picture written box by box, as phones store their photos (heif-enc
// writes none): rows x columns tiles, each an item of its own holding the
// same 64 x 64 picture that CodeHeif codes, cut on the right and at the
// bottom to the size the grid declares. The grid's `ispe` box declares that
// size too, and each tile's `ispe` box the tile's coded size, unless told
// otherwise.
struct HeifGridFixture {
  int rows = 1;
  int columns = 1;
  std::uint32_t width = 64;  // the grid's declared size
  std::uint32_t height = 64;
  int tilesNamed = -1;  // how many tiles the grid names; below 0, one per cell
  int tileItems = -1;   // how many tile items there are, named in turn; below 0, one per cell
  std::uint32_t ispeWidth = 0;  // the grid's `ispe` box; 0 x 0: the declared size
  std::uint32_t ispeHeight = 0;
  std::uint32_t tileWidth = kGridTileSide;  // each tile's `ispe` box
  std::uint32_t tileHeight = kGridTileSide;
  // A second grid of the same tiles as the picture's alpha plane, declaring
  // this size; 0 x 0: none.
  std::uint32_t alphaWidth = 0;
  std::uint32_t alphaHeight = 0;
  std::size_t fillerBytes = 0;  // a filler NAL unit of this many bytes after each tile's coded data
  GridFileOddity oddity = GridFileOddity::kNone;
};

std::vector<std::uint8_t> MakeHeifGrid(const HeifGridFixture& grid);

// An overlay picture (`iovl`) written box by box: a canvas of the size its
// description gives, declared in its `ispe` box at another size or the same,
// with the 64 x 64 tile that CodeHeif codes laid at its top left, or nothing.
struct HeifOverlayFixture {
  std::uint32_t canvasWidth = 64;
  std::uint32_t canvasHeight = 64;
  std::uint32_t ispeWidth = 64;
  std::uint32_t ispeHeight = 64;
  bool withTile = true;
};

std::vector<std::uint8_t> MakeHeifOverlay(const HeifOverlayFixture& overlay);

// A hostile HEIF file of a kind that once crashed every program or made
// libheif decode gigabytes and seconds, and the loader's refusal of it
// (without a full stop), whatever the memory budget.
struct HostileHeifFile {
  std::string name;  // a file name too
  std::vector<std::uint8_t> bytes;
  std::string refusal;
};

// A NAL unit of one byte in a tile's data and in its `hvcC` box, a 20-byte
// `meta` box after the last box over a grid of 30000 x 30000 pixels and over
// overlapping tiles, that grid's description after an extent of length 0, an
// overlay declaring 1 x 1 pixels on a canvas of 32000 x 32000, and 255 x 255
// cells of one tile of 20 MB.
std::vector<HostileHeifFile> HostileHeifFiles();

// The same file with every `ispe` box (a picture's declared size) declaring
// width x height; the coded data stays that of the original picture. For a
// file whose picture is one coded image (sides a multiple of 64), that is its
// whole declared size.
std::vector<std::uint8_t> WithDeclaredHeifSize(std::vector<std::uint8_t> heif, std::uint32_t width,
                                               std::uint32_t height);

// The one coded picture of a HEIC file without alpha, as libheif hands it to
// its HEVC decoder: the body of its `hvcC` box and its data (the body of the
// `mdat` box), with the size libheif decodes it at before any turn or crop.
struct CodedHevc {
  std::vector<std::uint8_t> configuration;
  std::vector<std::uint8_t> data;
  int width = 0;
  int height = 0;
};

CodedHevc CodedHevcOf(const std::vector<std::uint8_t>& heif);

// The same file with its coded data (all of the `mdat` box after its header)
// overwritten with 0xFF bytes, which no decoder takes for a picture.
std::vector<std::uint8_t> WithGarbledCodedData(std::vector<std::uint8_t> heif);

// The same file with the first sequence parameter set of its `hvcC` box cut
// to its one-byte NAL header (0x42), the rest of its bytes made a unit of
// their own: a file that crashed every program that read its boxes.
std::vector<std::uint8_t> WithOneByteNalInConfiguration(std::vector<std::uint8_t> heif);

}  // namespace mosaiku::testing_support

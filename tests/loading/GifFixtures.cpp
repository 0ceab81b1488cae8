/*
 * Builds a GIF in memory with giflib's encoder, from the screen, palettes and frames a fixture
 * describes. MakeGif opens the encoder on a byte vector, writes the screen descriptor, passes the
 * frames to PutFrame in order and closes the encoder, whose output reaches the vector through
 * Append. A failed step becomes an exception in Check, and MakeGif then closes the encoder before
 * passing it on. Colours and pixels are computed from seeds, so a fixture gives the same picture
 * in every run.
 */
#include "GifFixtures.h"

#include <gif_lib.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace mosaiku::testing_support {
namespace {

// UserData is the vector MakeGif gave to EGifOpen. giflib takes a smaller count than it asked for
// as a failed write, so the full count is returned.
int Append(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}

void Check(int result, const char* what) {
  if (result == GIF_ERROR) {
    throw std::runtime_error(std::string("giflib's encoder failed: ") + what);
  }
}

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// Colours spread over the whole range, different for every seed.
ColourMap MakePalette(int colours, int seed) {
  // Null means that no palette is written.
  if (colours == 0) {
    return nullptr;
  }
  std::vector<GifColorType> entries(static_cast<std::size_t>(colours));
  for (int i = 0; i < colours; ++i) {
    // The multipliers of i are odd, so no two entries of a palette of up to 256 colours share a
    // red, green or blue value. Entry 1 of seed 0 is (90, 241, 237).
    entries[std::size_t(i)] = {static_cast<GifByteType>((i * 73 + seed * 41 + 17) % 256),
                               static_cast<GifByteType>((i * 151 + seed * 29 + 90) % 256),
                               static_cast<GifByteType>((i * 37 + seed * 113 + 200) % 256)};
  }
  // giflib copies the entries, and returns null for a count that is not a power of 2.
  return ColourMap(GifMakeMapObject(colours, entries.data()));
}

// The picture's rows in the order the file stores them. Ten interlaced rows come as 0, 8, then 4,
// then 2, 6, then 1, 3, 5, 7, 9.
std::vector<int> StoredRowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) {
      rows.push_back(y);
    }
    return rows;
  }
  constexpr std::array<int, 4> kFirst = {0, 4, 2, 1};
  constexpr std::array<int, 4> kStep = {8, 8, 4, 2};
  for (std::size_t pass = 0; pass < 4; ++pass) {
    for (int y = kFirst[pass]; y < height; y += kStep[pass]) {
      rows.push_back(y);
    }
  }
  return rows;
}

void PutFrame(GifFileType* gif, const GifFixture& fixture, const GifFrame& frame) {
  if (frame.controlBlock) {
    GraphicsControlBlock control{};
    control.DisposalMode = frame.disposal;
    control.DelayTime = 10;
    // giflib reads -1 as no transparent colour.
    control.TransparentColor = frame.transparentIndex;
    GifByteType block[4];
    const std::size_t length = EGifGCBToExtension(&control, block);
    Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block),
          "graphic control block");
  }
  // The global palette has seed 0, so the added 1 gives a frame of seed 0 different colours.
  const ColourMap local = MakePalette(frame.localColours, frame.seed + 1);
  // giflib 5.2 forgets the previous frame's local palette, without freeing
  // it, when a frame comes without one.
  if (!local) {
    GifFreeMapObject(gif->Image.ColorMap);
    gif->Image.ColorMap = nullptr;
  }
  Check(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                         local.get()),
        "image descriptor");
  const int colours = frame.localColours != 0 ? frame.localColours : fixture.globalColours;
  std::vector<GifPixelType> row(static_cast<std::size_t>(frame.width));
  // The encoder does not reorder rows. The pattern depends on the picture's row y, so an
  // interlaced frame shows the same picture as one stored in order.
  for (const int y : StoredRowOrder(frame.height, frame.interlaced)) {
    for (int x = 0; x < frame.width; ++x) {
      row[std::size_t(x)] =
          static_cast<GifPixelType>(((x / 3) * 5 + (y / 2) * 3 + frame.seed * 7) % colours);
    }
    Check(EGifPutLine(gif, row.data(), frame.width), "line");
  }
}

}  // namespace

std::vector<std::uint8_t> MakeGif(const GifFixture& fixture) {
  std::vector<std::uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, Append, &error);
  if (!gif) {
    throw std::runtime_error("giflib's encoder cannot open");
  }
  try {
    EGifSetGifVersion(gif, true);
    const ColourMap global = MakePalette(fixture.globalColours, 0);
    Check(
        EGifPutScreenDesc(gif, fixture.width, fixture.height, 8, fixture.background, global.get()),
        "screen descriptor");
    for (const GifFrame& frame : fixture.frames) {
      PutFrame(gif, fixture, frame);
    }
  } catch (...) {
    EGifCloseFile(gif, &error);
    throw;
  }
  // Closing writes the trailer, so the bytes are complete only after it.
  if (EGifCloseFile(gif, &error) == GIF_ERROR) {
    throw std::runtime_error("giflib's encoder cannot close");
  }
  return bytes;
}

}  // namespace mosaiku::testing_support

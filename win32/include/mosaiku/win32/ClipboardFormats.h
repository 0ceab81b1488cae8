#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "mosaiku/core/Picture.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku::win32 {

// Where the parts of a CF_HTML text lie, as byte offsets from its start.
struct HtmlClipboardOffsets {
  std::size_t startHtml = 0;
  std::size_t endHtml = 0;
  std::size_t startFragment = 0;
  std::size_t endFragment = 0;
};

// The "HTML Format" text that programs paste from: its header of byte
// offsets, then a document whose body is `fragment` (UTF-8) between the
// fragment's comment markers.
std::string HtmlClipboardText(std::string_view fragment);
// The offsets a CF_HTML header gives; zero for one it lacks.
HtmlClipboardOffsets HtmlClipboardOffsetsOf(std::string_view text);

// CF_DIB's bytes for a picture of width x height pixels drawn 0xFFRRGGBB, row
// by row from the top: a BITMAPINFOHEADER and 32-bit rows from the bottom, as
// every program that pastes a bitmap reads them.
std::string ClipboardBitmap(std::span<const std::uint32_t> pixels, int width, int height);

// The picture of a bitmap as CF_DIB or CF_DIBV5 holds it (a BITMAPINFOHEADER
// or a larger header, its colour table or masks, then its rows): drawn by GDI
// into 32-bit rows, whatever its depth, palette, masks, run-length coding or
// direction, then made a 24-bit picture, every pixel opaque. Throws PictureTooLarge ("Not enough
// memory for a picture of W x H pixels") for one beyond `memoryBudget`, before anything is made for
// it, and Error for one whose bytes fall short of what its header says or that GDI cannot draw.
Picture PictureOfClipboardBitmap(std::span<const std::uint8_t> dib,
                                 std::size_t memoryBudget = DecodeMemoryBudget());

}  // namespace mosaiku::win32

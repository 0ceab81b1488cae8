#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "mosaiku/core/Picture.h"
#include "mosaiku/loading/ColourDescription.h"
#include "mosaiku/loading/TransparencyPolicy.h"

namespace mosaiku {

// libpng's reader behind a C++ face, giving 8-bit RGB laid over the matte
// (the fully transparent pixels marked where the policy keeps them): every
// libpng failure comes out as Error "PNG error: <libpng's reason>", and the
// reader is destroyed on every way out. The bytes must outlive it.
class PngDecompressor {
 public:
  // Reads the header and sets the transforms. The picture, and for an
  // interlaced file the whole image libpng fills pass by pass, must fit in
  // `memoryBudget`.
  PngDecompressor(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                  const TransparencyPolicy& transparency = {});
  ~PngDecompressor();
  PngDecompressor(const PngDecompressor&) = delete;
  PngDecompressor& operator=(const PngDecompressor&) = delete;

  int Width() const;
  int Height() const;
  bool Interlaced() const;

  // What the file says about the colour space of its values: its iCCP
  // profile; nothing without one or with an sRGB chunk, which means sRGB.
  ColourDescription Colour() const;

  // An RGB picture of `width` x `height` pixels for the rows, with a mask
  // where the file has alpha and the policy keeps transparency.
  Picture CreatePicture(int width, int height) const;

  // A file that is not interlaced only: the next `count` rows into rows
  // `first`... of `picture`, made by CreatePicture.
  void ReadRows(Picture& picture, int first, int count);

  // The whole picture, interlaced or not, from the first row.
  Picture ReadPicture();

  // Reads the chunks after the image, up to the end marker.
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Whether libpng reads the file as Adam7 interlaced: its rows then come only
// once the whole image is read. The header is found wherever libpng finds it
// (a private chunk may come before IHDR); throws the header's error.
bool IsInterlacedPng(std::span<const std::uint8_t> bytes);

}  // namespace mosaiku

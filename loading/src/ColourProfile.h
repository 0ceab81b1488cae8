#pragma once

#include <cstdint>
#include <memory>

#include "mosaiku/core/Picture.h"
#include "mosaiku/loading/ColourDescription.h"

namespace mosaiku {

// The conversion of a file's 8-bit RGB values to sRGB that its colour
// description asks for, the way viewers show them: LittleCMS, relative
// colorimetric intent, no black-point compensation.
class SrgbConversion {
 public:
  // Nothing where the stored values are to be kept as they are: a file
  // without a description, one whose description is sRGB (or so close to it
  // that no colour would move by more than a rounding), and one whose profile
  // is malformed, not RGB, or otherwise of no use for the conversion.
  static std::unique_ptr<SrgbConversion> For(const ColourDescription& colour);

  ~SrgbConversion();
  SrgbConversion(const SrgbConversion&) = delete;
  SrgbConversion& operator=(const SrgbConversion&) = delete;

  // `width` pixels of three bytes each; `from` and `to` may be the same row.
  void ConvertRow(const std::uint8_t* from, std::uint8_t* to, int width) const;

 private:
  explicit SrgbConversion(void* transform) : transform_(transform) {}

  void* transform_;  // LittleCMS's transform; its header stays in the .cpp
};

// The picture in sRGB, converted in place as its description asks. Palette
// pictures (greyscale JPEGs, and colour on 8-bit displays) keep their values.
void ConvertToSrgb(Picture& picture, const ColourDescription& colour);

}  // namespace mosaiku

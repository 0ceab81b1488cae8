#pragma once

#include <cstdint>
#include <span>

namespace mosaiku {

// The orientation (1 to 8, see PictureTurn.h) that a JPEG's EXIF block records
// for its picture. A file without one, and any block whose structure does not
// hold (a wrong byte order mark, an offset or a count past its end, a value of
// the wrong type or out of range), gives 1: the stored layout.
int JpegOrientation(std::span<const std::uint8_t> jpeg) noexcept;

// The same for the EXIF block itself: the TIFF structure after "Exif\0\0".
int ExifOrientation(std::span<const std::uint8_t> tiff) noexcept;

}  // namespace mosaiku

// A reader for the one EXIF field the load needs. Every offset comes from the
// file, so each is checked against the end before it is followed; a block
// that does not hold together is ignored, never half trusted.
#include "mosaiku/loading/ExifOrientation.h"

#include <algorithm>
#include <array>

#include "mosaiku/core/PictureTurn.h"

namespace mosaiku {
namespace {

constexpr std::uint8_t kMarkerStart = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::array<std::uint8_t, 6> kExifHeader = {'E', 'x', 'i', 'f', 0, 0};

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntryBytes = 12;

bool IsStandalone(std::uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);  // TEM, RST0 to RST7
}

// Numbers in the block's own byte order.
class TiffReader {
 public:
  TiffReader(std::span<const std::uint8_t> bytes, bool bigEndian)
      : bytes_(bytes), bigEndian_(bigEndian) {}

  bool Holds(std::uint64_t offset, std::uint64_t size) const {
    return offset <= bytes_.size() && size <= bytes_.size() - offset;
  }
  std::uint16_t U16(std::size_t at) const {
    return bigEndian_ ? static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1])
                      : static_cast<std::uint16_t>(bytes_[at + 1] << 8 | bytes_[at]);
  }
  std::uint32_t U32(std::size_t at) const {
    const std::uint32_t first = U16(at);
    const std::uint32_t second = U16(at + 2);
    return bigEndian_ ? first << 16 | second : second << 16 | first;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool bigEndian_;
};

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> tiff) noexcept {
  if (tiff.size() < 8) {
    return kUprightOrientation;
  }
  bool bigEndian = false;
  if (tiff[0] == 'M' && tiff[1] == 'M') {
    bigEndian = true;
  } else if (!(tiff[0] == 'I' && tiff[1] == 'I')) {
    return kUprightOrientation;
  }
  const TiffReader reader(tiff, bigEndian);
  if (reader.U16(2) != 42) {
    return kUprightOrientation;
  }
  const std::uint64_t directory = reader.U32(4);
  if (!reader.Holds(directory, 2)) {
    return kUprightOrientation;
  }
  const std::uint64_t entries = reader.U16(directory);
  if (!reader.Holds(directory + 2, entries * kEntryBytes)) {
    return kUprightOrientation;
  }
  for (std::uint64_t entry = directory + 2; entry < directory + 2 + entries * kEntryBytes;
       entry += kEntryBytes) {
    if (reader.U16(entry) != kOrientationTag) {
      continue;
    }
    const int value = reader.U16(entry + 8);  // a single short sits at the start of the value
    const bool wellFormed = reader.U16(entry + 2) == kShortType && reader.U32(entry + 4) == 1;
    return wellFormed && value >= 1 && value <= 8 ? value : kUprightOrientation;
  }
  return kUprightOrientation;
}

int JpegOrientation(std::span<const std::uint8_t> jpeg) noexcept {
  if (jpeg.size() < 2 || jpeg[0] != kMarkerStart || jpeg[1] != kStartOfImage) {
    return kUprightOrientation;
  }
  // The marker segments before the first scan; EXIF is one of them.
  std::size_t at = 2;
  while (at < jpeg.size()) {
    if (jpeg[at] != kMarkerStart) {
      return kUprightOrientation;
    }
    while (at < jpeg.size() && jpeg[at] == kMarkerStart) {
      ++at;  // fill bytes
    }
    if (at >= jpeg.size()) {
      break;
    }
    const std::uint8_t marker = jpeg[at++];
    if (marker == kStartOfScan || marker == kEndOfImage) {
      break;
    }
    if (IsStandalone(marker)) {
      continue;
    }
    if (jpeg.size() - at < 2) {
      break;
    }
    const std::size_t length = std::size_t{jpeg[at]} << 8 | jpeg[at + 1];
    if (length < 2 || length > jpeg.size() - at) {
      break;
    }
    const std::span<const std::uint8_t> payload = jpeg.subspan(at + 2, length - 2);
    if (marker == kApp1 && payload.size() >= kExifHeader.size() &&
        std::equal(kExifHeader.begin(), kExifHeader.end(), payload.begin())) {
      return ExifOrientation(payload.subspan(kExifHeader.size()));
    }
    at += length;
  }
  return kUprightOrientation;
}

}  // namespace mosaiku

#include "mosaiku/loading/PictureFormat.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace mosaiku {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kPngDistinctive = 4;  // "\x89PNG": no text or JPEG starts so

bool StartsWith(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
  return bytes.size() >= at + text.size() &&
         std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool IsPng(std::span<const std::uint8_t> bytes) {
  const std::size_t present = std::min(bytes.size(), kPngSignature.size());
  return present >= kPngDistinctive &&
         std::equal(kPngSignature.begin(),
                    kPngSignature.begin() + static_cast<std::ptrdiff_t>(present), bytes.begin());
}

bool IsWebP(std::span<const std::uint8_t> bytes) {
  return StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WEBP");
}

// HEIF's brands: HEVC-coded pictures and sequences (heic and its kin), any
// coding (mif1, mif2, msf1), AV1-coded (avif, avis).
constexpr std::array<std::string_view, 13> kHeifBrands = {"heic", "heix", "heim", "heis", "hevc",
                                                          "hevx", "hevm", "hevs", "mif1", "mif2",
                                                          "msf1", "avif", "avis"};

// An `ftyp` box: its size, "ftyp", the major brand, a minor version, then the
// compatible brands up to the box's end.
constexpr std::size_t kMajorBrandAt = 8;
constexpr std::size_t kCompatibleBrandsAt = 16;
constexpr std::size_t kBrandBytes = 4;

bool IsHeifBrandAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::any_of(kHeifBrands.begin(), kHeifBrands.end(),
                     [&](std::string_view brand) { return StartsWith(bytes, at, brand); });
}

bool IsHeif(std::span<const std::uint8_t> bytes) {
  if (!StartsWith(bytes, 4, "ftyp")) {
    return false;
  }
  // A size of 0 means "to the end of the file"; a file cut inside the box
  // still names the brands it holds so far.
  std::size_t boxEnd = std::size_t{bytes[0]} << 24 | std::size_t{bytes[1]} << 16 |
                       std::size_t{bytes[2]} << 8 | std::size_t{bytes[3]};
  if (boxEnd == 0 || boxEnd > bytes.size()) {
    boxEnd = bytes.size();
  }
  if (IsHeifBrandAt(bytes.first(boxEnd), kMajorBrandAt)) {
    return true;
  }
  for (std::size_t at = kCompatibleBrandsAt; at + kBrandBytes <= boxEnd; at += kBrandBytes) {
    if (IsHeifBrandAt(bytes, at)) {
      return true;
    }
  }
  return false;
}

bool IsGif(std::span<const std::uint8_t> bytes) {
  return StartsWith(bytes, 0, "GIF87a") || StartsWith(bytes, 0, "GIF89a");
}

}  // namespace

PictureFormat FormatOf(std::span<const std::uint8_t> bytes) noexcept {
  if (IsPng(bytes)) {
    return PictureFormat::Png;
  }
  if (IsWebP(bytes)) {
    return PictureFormat::WebP;
  }
  if (IsHeif(bytes)) {
    return PictureFormat::Heif;
  }
  if (IsGif(bytes)) {
    return PictureFormat::Gif;
  }
  return PictureFormat::Jpeg;
}

}  // namespace mosaiku

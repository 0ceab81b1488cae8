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

}  // namespace

PictureFormat FormatOf(std::span<const std::uint8_t> bytes) noexcept {
  if (IsPng(bytes)) {
    return PictureFormat::Png;
  }
  if (IsWebP(bytes)) {
    return PictureFormat::WebP;
  }
  return PictureFormat::Jpeg;
}

}  // namespace mosaiku

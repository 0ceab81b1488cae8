#pragma once

#include <cstdint>
#include <span>

namespace mosaiku {

enum class PictureFormat { Jpeg, Png, WebP, Heif, Gif };

// What the first bytes of a file say it is, whatever its name. A PNG cut
// inside its signature still counts as PNG once "\x89PNG" is there; a WebP is
// a RIFF file of form "WEBP"; a HEIF file (HEIC, AVIF) opens with an `ftyp` box
// naming a HEIF brand, as its major brand or a compatible one; a GIF opens
// with "GIF87a" or "GIF89a". Anything else
// goes to the JPEG decoder, whose error is what an unknown file has always
// been refused with.
PictureFormat FormatOf(std::span<const std::uint8_t> bytes) noexcept;

}  // namespace mosaiku

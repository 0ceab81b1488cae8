#pragma once

#include <array>
#include <string_view>

namespace mosaiku::rules {

// The window's caption for a picture pasted as image data (a copied file
// shows its path, as any load does).
inline constexpr std::string_view kPastedPictureCaption = "Picture pasted from the clipboard";

// The status line when Ctrl+V finds neither a picture nor a copied file.
inline constexpr std::string_view kNothingToPasteStatus =
    "Nothing pasted: the clipboard holds no picture (PNG, JPEG, WebP, GIF, HEIC or AVIF) and no "
    "copied file";

// The progress window's words while pasted image data decodes.
inline constexpr std::string_view kLoadingPastedPicture = "Loading the pasted picture";

// The MIME types of the pictures a paste reads, in the order it prefers them
// when the clipboard offers several: lossless PNG first. Each is decoded by
// its content, as a file is.
inline constexpr std::array<std::string_view, 9> kPastedPictureTypes = {
    "image/png", "image/jpeg", "image/jpg",  "image/pjpeg", "image/webp",
    "image/gif", "image/heic", "image/heif", "image/avif"};

}  // namespace mosaiku::rules

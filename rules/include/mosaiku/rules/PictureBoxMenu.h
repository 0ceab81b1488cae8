#pragma once

#include <array>
#include <string_view>

namespace mosaiku::rules {

// The entries of the picture box's context menu, in the order both windows
// show them (a window without a preview leaves that entry out).
enum class PictureBoxEntry { PagePreview, LoadPicture, CopyPage, PastePicture };

inline constexpr std::array kPictureBoxMenu = {
    PictureBoxEntry::PagePreview, PictureBoxEntry::LoadPicture, PictureBoxEntry::CopyPage,
    PictureBoxEntry::PastePicture};

inline constexpr std::string_view kPagePreviewEntry = "页面预览";
// The entry, and Ctrl+V, that loads the picture on the clipboard.
inline constexpr std::string_view kPastePictureEntry = "粘贴图片";

// An entry's text: the load entry is the load button's caption.
std::string_view PictureBoxEntryText(PictureBoxEntry entry);

}  // namespace mosaiku::rules

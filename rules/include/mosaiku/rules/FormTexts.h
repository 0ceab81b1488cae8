#pragma once

#include <string>
#include <string_view>

#include "mosaiku/core/Color.h"

namespace mosaiku::rules {

// The program's name as the task bar and the error boxes show it.
inline constexpr std::string_view kApplicationTitle = "Mosaiku V1.0";
// The window's own caption until a picture is loaded; it differs from the
// application title on purpose.
inline constexpr std::string_view kWindowCaption = "Mosaiku Ver1.0";

inline constexpr std::string_view kLoadButtonCaption = "加载JPG图片";
inline constexpr std::string_view kConvertButtonCaption = "转换(&V)";
// The entry, in the picture box's context menu, that copies the page (Ctrl+C).
inline constexpr std::string_view kCopyPageEntry = "复制页面";
inline constexpr std::string_view kAboutButtonCaption = "关于(&A)";
inline constexpr std::string_view kCellSizeCaption = "粗糙值";
inline constexpr std::string_view kSpacingCaption = "间距值";
inline constexpr std::string_view kPaddingCaption = "宽屏值";
// The colour swatch's tooltip.
inline constexpr std::string_view kSwatchHint = "当前颜色值";
// The status bar's first panel.
inline constexpr std::string_view kStatusPanelText = "『Tavrel』";
// The caption of the question after the export.
inline constexpr std::string_view kBrowseQuestionCaption = "Brownser?";

// A track bar's label once the bar has moved: "粗糙值: 10".
std::string TrackBarLabel(std::string_view caption, int position);

// The probe's three labels: "Red=86", "Green=52", "Blue=18".
std::string RedLabel(TColor color);
std::string GreenLabel(TColor color);
std::string BlueLabel(TColor color);

// The question after the export: where the page went, and beneath it the
// large-page line (empty, or starting with a line feed).
std::string BrowseQuestionText(std::string_view pagePath, std::string_view largePageLine);

// The refusal to export when the page's path names the loaded photo itself.
std::string PhotoOverItsPageMessage(std::string_view photoPath, std::string_view pagePath);

// The error box's message when the desktop could not open `target`: the
// sentence naming it, then the opener's reason when it gave one.
std::string LaunchFailureText(std::string_view target, std::string_view reason);

// The prompt shown when the window opens and from its About button.
std::string DonationPromptCaption();
std::string DonationPromptText();

// The text the standard error box shows for a message, with its full stop.
std::string ErrorBoxText(std::string_view message);

}  // namespace mosaiku::rules

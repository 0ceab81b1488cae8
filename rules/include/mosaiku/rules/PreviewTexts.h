#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mosaiku/core/Color.h"

namespace mosaiku::rules {

// The page preview's own texts, the same in every window that shows it.
inline constexpr std::string_view kPreviewCaption = "页面预览";

// The view's switch: checked, one page pixel on every device pixel.
inline constexpr std::string_view kActualSizeCaption = "1:1 (Ctrl+1)";
inline constexpr std::string_view kActualSizeHint =
    "Ctrl+1: one page pixel on every screen pixel, scrolled with the scroll bars, the wheel and "
    "the arrow keys\nCtrl+0: the whole page fitted to the window";

inline constexpr std::string_view kLightPageCaption = "轻量页面";
inline constexpr std::string_view kLightPageHint =
    "The light page: the same picture in far less markup, so browsers draw it sooner.\nWhile "
    "checked, the convert button writes it and the facts below count its <td> elements.";
inline constexpr std::string_view kToleranceHint =
    "Colour tolerance (CIEDE2000): neighbouring cells within it of their mean merge into one "
    "cell.\n0 keeps every colour; 2.3 is about the smallest difference the eye notices.";
// The tolerance is shown and chosen in tenths.
inline constexpr int kToleranceDecimals = 1;
inline constexpr double kToleranceStep = 0.1;

inline constexpr std::string_view kMatteCaption = "Matte";
inline constexpr std::string_view kMatteHint =
    "What transparent and half-transparent pixels of a PNG, WebP or HEIF photo are laid over, as "
    "#RRGGBB (#FFFFFF: the page's white).\nThe photo is loaded again with it.";
// "#RRGGBB": the box takes no more.
inline constexpr int kMatteLength = 7;
// The text the matte box is made wide enough for.
inline constexpr std::string_view kWidestMatte = "#DDDDDD";

inline constexpr std::string_view kKeepTransparentCaption = "Keep transparent";
inline constexpr std::string_view kKeepTransparentHint =
    "Cells whose pixel is fully transparent get no colour, so whatever is behind the table shows "
    "(drawn here over a checkerboard).\nThe copied page always uses the matte: mail clients draw "
    "cells without a colour poorly.";

// The status line with no picture loaded.
inline constexpr std::string_view kNoPhotoLoadedFacts = "No photo loaded.";

// The zoom beside the facts: "1:1" at 1:1.
inline constexpr std::string_view kActualSizeZoomText = "1:1";
// A fitted page's share of page pixels per screen pixel, as the eye sees it:
// "8.5%" below ten, "42%" from there.
std::string FittedZoomText(double percent);

// A matte as the box shows it, "#RRGGBB" in capitals.
std::string MatteText(TColor matte);
// The matte a box's text names when it is a whole "#RRGGBB" (either case);
// nothing for anything else, a colour still being typed among them.
std::optional<TColor> MatteOfText(std::string_view text);

}  // namespace mosaiku::rules

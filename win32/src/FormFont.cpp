/*
 * Makes the form's font for a screen resolution and, above the form's own, shrinks it until the
 * longest label texts fit their scaled labels. Texts are measured at their widest, so a label
 * whose numbers change still holds them.
 */
#include "mosaiku/win32/FormFont.h"

#include <algorithm>
#include <string>

#include "mosaiku/rules/FormTable.h"
#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32 {
namespace {

// A negative height asks for the height of the characters, without the cell's internal leading.
HFONT CreateFace(int pixels) {
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS, Wide(rules::kFormFontFace).c_str());
}

int Width(HDC device, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(device, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

bool LabelsHoldTheirTexts(HFONT font, int dpi) {
  for (const rules::LabelText& label : rules::LongestLabelTexts()) {
    if (WidestTextWidth(font, label.text) >
        rules::ScaledToDpi(rules::FormRow(label.label).place, dpi).width) {
      return false;
    }
  }
  return true;
}

}  // namespace

HFONT CreateFormFont(int dpi) {
  int pixels = rules::FontPixelsAtDpi(dpi);
  HFONT font = CreateFace(pixels);
  // At 96 dots per inch the form's face stays as it always was.
  while (dpi > rules::kFormDpi && pixels > rules::kFormFontPixels &&
         !LabelsHoldTheirTexts(font, dpi)) {
    // Each face that is too wide is deleted before the next is made; the caller owns the one
    // returned. At kFormFontPixels the loop ends even if a text is still too wide.
    DeleteObject(font);
    font = CreateFace(--pixels);
  }
  return font;
}

int WidestTextWidth(HFONT font, std::string_view text) {
  const HDC device = GetDC(nullptr);
  const HGDIOBJ before = SelectObject(device, font);
  wchar_t widestDigit = L'0';
  for (wchar_t digit = L'1'; digit <= L'9'; ++digit) {
    if (Width(device, {digit}) > Width(device, {widestDigit})) {
      widestDigit = digit;
    }
  }
  std::wstring wide = Wide(text);
  // If 0 is the widest digit, "12 x 5" is measured as "00 x 0".
  std::ranges::replace_if(
      wide, [](wchar_t c) { return c >= L'0' && c <= L'9'; }, widestDigit);
  const int width = Width(device, wide);
  // The font must leave the device context before the caller can delete it.
  SelectObject(device, before);
  ReleaseDC(nullptr, device);
  return width;
}

}  // namespace mosaiku::win32

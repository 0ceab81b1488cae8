/*
 * Builds two clipboard contents in memory: an HTML document behind the offset header its clipboard
 * format asks for, and a packed 32-bit bitmap. The HTML offsets are bytes counted from the start
 * of the header itself, which works because the header's length does not depend on the offsets
 * written into it. HtmlClipboardOffsetsOf reads the same four offsets back from such a text.
 */
#include "mosaiku/win32/ClipboardFormats.h"

#include "mosaiku/core/Color.h"
// clang-format off
#include <windows.h>
// clang-format on

#include <charconv>
#include <cstring>

#include "mosaiku/core/Error.h"

namespace mosaiku::win32 {
namespace {

constexpr std::string_view kDocumentStart = "<html>\r\n<body>\r\n<!--StartFragment-->";
constexpr std::string_view kDocumentEnd = "<!--EndFragment-->\r\n</body>\r\n</html>\r\n";
// Ten digits each, so the header's own length is known before the offsets.
constexpr int kOffsetDigits = 10;

// Pads with zeros on the left: 1234 becomes "0000001234". The offset must have no more than ten
// digits, since the subtraction is unsigned.
std::string Offset(std::size_t offset) {
  std::string digits = std::to_string(offset);
  return std::string(kOffsetDigits - digits.size(), '0') + digits;
}

std::string Header(const HtmlClipboardOffsets& offsets) {
  return "Version:0.9\r\nStartHTML:" + Offset(offsets.startHtml) +
         "\r\nEndHTML:" + Offset(offsets.endHtml) +
         "\r\nStartFragment:" + Offset(offsets.startFragment) +
         "\r\nEndFragment:" + Offset(offsets.endFragment) + "\r\n";
}

// The first match counts, and the header stands before the document, so a fragment that contains
// the same name does not disturb it. A missing name and a name without digits both give 0.
std::size_t HeaderValue(std::string_view text, std::string_view name) {
  const std::size_t at = text.find(name);
  if (at == std::string_view::npos) {
    return 0;
  }
  std::size_t value = 0;
  const char* digits = text.data() + at + name.size();
  std::from_chars(digits, text.data() + text.size(), value);
  return value;
}

}  // namespace

std::string HtmlClipboardText(std::string_view fragment) {
  // The header is 105 bytes and the document's start 36, so a fragment of 100 bytes runs from 141
  // to 241 and the document ends at 279.
  const std::size_t headerLength = Header({}).size();
  HtmlClipboardOffsets offsets;
  offsets.startHtml = headerLength;
  offsets.startFragment = headerLength + kDocumentStart.size();
  offsets.endFragment = offsets.startFragment + fragment.size();
  offsets.endHtml = offsets.endFragment + kDocumentEnd.size();
  std::string text = Header(offsets);
  text.reserve(offsets.endHtml);
  text += kDocumentStart;
  text += fragment;
  text += kDocumentEnd;
  return text;
}

HtmlClipboardOffsets HtmlClipboardOffsetsOf(std::string_view text) {
  return {HeaderValue(text, "StartHTML:"), HeaderValue(text, "EndHTML:"),
          HeaderValue(text, "StartFragment:"), HeaderValue(text, "EndFragment:")};
}

std::string ClipboardBitmap(std::span<const std::uint32_t> pixels, int width, int height) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  const std::size_t imageBytes = rowBytes * static_cast<std::size_t>(height);
  // A negative width or height wraps in the sizes above, but is refused here before they are used.
  // More pixels than the page needs are accepted, fewer are not; the last test keeps header and
  // rows together within 32 bits.
  if (width < 1 || height < 1 || pixels.size() * sizeof(std::uint32_t) < imageBytes ||
      imageBytes > 0xFFFFFFFFu - sizeof(BITMAPINFOHEADER)) {
    throw Error("The page's picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels cannot be a bitmap");
  }
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // positive: the bottom row first
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(imageBytes);
  std::string bitmap(sizeof header + imageBytes, '\0');
  std::memcpy(bitmap.data(), &header, sizeof header);
  // 0xFFRRGGBB in memory is blue, green, red and an opaque fourth byte: the
  // bitmap's own order.
  char* rows = bitmap.data() + sizeof header;
  // Turns the rows upside down: of three rows, source row 0 lands in row 2. Four-byte pixels need
  // no padding at a row's end.
  for (int row = 0; row < height; ++row) {
    std::memcpy(rows + static_cast<std::size_t>(height - 1 - row) * rowBytes,
                pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                rowBytes);
  }
  return bitmap;
}

}  // namespace mosaiku::win32

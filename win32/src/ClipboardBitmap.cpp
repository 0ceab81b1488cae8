// A bitmap pasted from the clipboard, drawn by GDI into rows of our own.
#include "mosaiku/core/Color.h"
// clang-format off
#include <windows.h>
// clang-format on

#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

#include "mosaiku/core/Error.h"
#include "mosaiku/loading/BitmapPicture.h"
#include "mosaiku/win32/ClipboardFormats.h"

namespace mosaiku::win32 {
namespace {

// The bytes a packed bitmap's rows take, as its header tells; nothing for a
// coding GDI does not draw onto a screen's bitmap (JPEG, PNG).
std::optional<std::uint64_t> RowBytesOf(const BITMAPINFOHEADER& header, int height) {
  switch (header.biCompression) {
    case BI_RGB:
    case BI_BITFIELDS: {
      const std::uint64_t stride =
          (static_cast<std::uint64_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
      return stride * static_cast<std::uint64_t>(height);
    }
    case BI_RLE8:
    case BI_RLE4:
      return header.biSizeImage;
    default:
      return std::nullopt;
  }
}

// Where the rows start: after the header, the three masks of a plain header
// with bit fields, and the colour table.
std::uint64_t RowsOffsetOf(const BITMAPINFOHEADER& header) {
  std::uint64_t offset = header.biSize;
  if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER)) {
    offset += 3 * sizeof(DWORD);
  }
  std::uint64_t colours = header.biClrUsed;
  if (colours == 0 && header.biBitCount <= 8) {
    colours = std::uint64_t{1} << header.biBitCount;
  }
  return offset + colours * sizeof(RGBQUAD);
}

struct DeleteDc {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct DeleteBitmap {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};

Error Damaged(std::string_view why) {
  return Error("The bitmap on the clipboard cannot be read: " + std::string(why));
}

}  // namespace

Picture PictureOfClipboardBitmap(std::span<const std::uint8_t> dib, std::size_t memoryBudget) {
  BITMAPINFOHEADER header{};
  if (dib.size() < sizeof header) {
    throw Damaged("it has no header");
  }
  std::memcpy(&header, dib.data(), sizeof header);
  if (header.biSize < sizeof header || header.biSize > dib.size() || header.biPlanes != 1) {
    throw Damaged("its header is not a bitmap's");
  }
  const long long signedHeight = header.biHeight;
  const int height = static_cast<int>(signedHeight < 0 ? -signedHeight : signedHeight);
  // The memory rule first: a tiny clipboard entry may claim a vast bitmap.
  RequireRoomForBitmap(header.biWidth, height, memoryBudget);
  const std::optional<std::uint64_t> rowBytes = RowBytesOf(header, height);
  if (!rowBytes) {
    throw Damaged("its coding is not one the system draws");
  }
  const std::uint64_t rowsOffset = RowsOffsetOf(header);
  if (rowsOffset > dib.size() || *rowBytes > dib.size() - rowsOffset) {
    throw Damaged("its rows are cut short");
  }

  const int width = header.biWidth;
  BITMAPINFO target{};
  target.bmiHeader.biSize = sizeof target.bmiHeader;
  target.bmiHeader.biWidth = width;
  target.bmiHeader.biHeight = -height;  // from the top
  target.bmiHeader.biPlanes = 1;
  target.bmiHeader.biBitCount = 32;
  target.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const std::unique_ptr<std::remove_pointer_t<HDC>, DeleteDc> dc(CreateCompatibleDC(nullptr));
  const std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmap> section(
      CreateDIBSection(dc.get(), &target, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dc || !section || bits == nullptr) {
    throw PictureTooLarge(static_cast<unsigned long long>(width),
                          static_cast<unsigned long long>(height));
  }
  const HGDIOBJ before = SelectObject(dc.get(), section.get());
  const int linesDrawn =
      SetDIBitsToDevice(dc.get(), 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0,
                        0, static_cast<UINT>(height), dib.data() + rowsOffset,
                        reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS);
  GdiFlush();
  SelectObject(dc.get(), before);
  if (linesDrawn == 0) {
    throw Damaged("the system does not draw it");
  }
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  return PictureOfBitmapRows(width, height, std::span(static_cast<const std::uint8_t*>(bits), size),
                             memoryBudget);
}

}  // namespace mosaiku::win32

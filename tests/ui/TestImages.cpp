#include "TestImages.h"

#include <QFile>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace mosaiku::ui::testing_support {

TColor IndexColor(int x, int y, int width) {
  const auto index = static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width) +
                     static_cast<std::uint32_t>(x);
  return index & 0xFFFFFFu;
}

Picture DistinctPicture(int width, int height) {
  Picture picture = Picture::CreateRgb(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < width; ++x) {
      const TColor color = IndexColor(x, y, width);
      row[3 * x] = RedOf(color);
      row[3 * x + 1] = GreenOf(color);
      row[3 * x + 2] = BlueOf(color);
    }
  }
  return picture;
}

void WriteJpeg(const QString& path, int width, int height,
               const std::function<TColor(int x, int y)>& colorAt) {
  const QByteArray nativePath = QFile::encodeName(path);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(nativePath.constData(), "wb"),
                                                       &std::fclose);
  if (!file) {
    throw std::runtime_error("cannot write the JPEG fixture " + nativePath.toStdString());
  }
  jpeg_compress_struct compressor{};
  jpeg_error_mgr errors{};
  compressor.err = jpeg_std_error(&errors);
  jpeg_create_compress(&compressor);
  jpeg_stdio_dest(&compressor, file.get());
  compressor.image_width = static_cast<JDIMENSION>(width);
  compressor.image_height = static_cast<JDIMENSION>(height);
  compressor.input_components = 3;
  compressor.in_color_space = JCS_RGB;
  jpeg_set_defaults(&compressor);
  jpeg_set_quality(&compressor, 90, TRUE);
  jpeg_start_compress(&compressor, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const TColor color = colorAt(x, y);
      row[3 * static_cast<std::size_t>(x)] = RedOf(color);
      row[3 * static_cast<std::size_t>(x) + 1] = GreenOf(color);
      row[3 * static_cast<std::size_t>(x) + 2] = BlueOf(color);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&compressor, rows, 1);
  }
  jpeg_finish_compress(&compressor);
  jpeg_destroy_compress(&compressor);
}

bool SamePixels(const Picture& a, const Picture& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    return false;
  }
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace mosaiku::ui::testing_support

/*
 * Builds test pictures and JPEG files from a function that gives a colour for each position, and
 * reads back or compares results. PaintedPicture fills a picture in memory, while WriteJpeg
 * compresses such colours into a file. Both call the function row by row from the top left.
 * ReadAll and SamePixels serve the checks afterwards.
 */
#include "TestImages.h"

#include <QFile>
#include <stdexcept>
#include <vector>

#include "JpegFixtures.h"

namespace mosaiku::ui::testing_support {

TColor IndexColor(int x, int y, int width) {
  // Counts pixels row by row: x = 3, y = 2, width = 394 gives 791. Colours repeat only after 2^24
  // pixels.
  const auto index = static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(width) +
                     static_cast<std::uint32_t>(x);
  return index & 0xFFFFFFu;
}

Picture DistinctPicture(int width, int height) {
  return PaintedPicture(width, height, [width](int x, int y) { return IndexColor(x, y, width); });
}

Picture PaintedPicture(int width, int height, const std::function<TColor(int x, int y)>& colorAt) {
  Picture picture = Picture::CreateRgb(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < width; ++x) {
      const TColor color = colorAt(x, y);
      row[3 * x] = RedOf(color);
      row[3 * x + 1] = GreenOf(color);
      row[3 * x + 2] = BlueOf(color);
    }
  }
  return picture;
}

void WriteJpeg(const QString& path, int width, int height,
               const std::function<TColor(int x, int y)>& colorAt) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const TColor color = colorAt(x, y);
      rgb.insert(rgb.end(), {RedOf(color), GreenOf(color), BlueOf(color)});
    }
  }
  const std::vector<std::uint8_t> jpeg = mosaiku::testing_support::CompressRgb(width, height, rgb);
  QFile file(path);
  // A failed open or a short write throws, so a test does not go on with a missing or cut-off
  // photo.
  if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(jpeg.data()),
                                                     qint64(jpeg.size())) != qint64(jpeg.size())) {
    throw std::runtime_error("cannot write the JPEG fixture " + path.toStdString());
  }
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives the same empty result as an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SamePixels(const Picture& a, const Picture& b) {
  // Sizes are compared first so that the loops stay inside both pictures.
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

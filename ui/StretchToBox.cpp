/*
 * Draws a picture at the box's size by copying, for each box pixel, the picture pixel that
 * rules::BoxToPicture gives for its column and row.
 */
#include "StretchToBox.h"

#include <cstddef>
#include <vector>

namespace mosaiku::ui {

QImage StretchToBox(const Picture& picture, QSize boxSize) {
  QImage image(boxSize, QImage::Format_RGB32);
  // A column's source is the same in every row, so it is worked out once here.
  std::vector<int> pictureColumn(static_cast<std::size_t>(boxSize.width()));
  for (int x = 0; x < boxSize.width(); ++x) {
    pictureColumn[static_cast<std::size_t>(x)] =
        rules::BoxToPicture(x, picture.Width(), boxSize.width());
  }
  for (int y = 0; y < boxSize.height(); ++y) {
    const int pictureY = rules::BoxToPicture(y, picture.Height(), boxSize.height());
    // Format_RGB32 keeps each pixel as one 32-bit QRgb, so a row is written as an array.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < boxSize.width(); ++x) {
      const TColor color = picture.Pixel(pictureColumn[static_cast<std::size_t>(x)], pictureY);
      line[x] = qRgb(RedOf(color), GreenOf(color), BlueOf(color));
    }
  }
  return image;
}

}  // namespace mosaiku::ui

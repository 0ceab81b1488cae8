#include "StretchMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace mosaiku::ui {

int BoxToPicture(int boxCoordinate, int pictureLength, int boxLength) {
  if (boxLength <= 0) {
    return -1;  // an empty box shows nothing of the picture
  }
  const std::int64_t product = std::int64_t{boxCoordinate} * pictureLength;
  // Division that rounds toward minus infinity, so -1 maps left of the picture.
  std::int64_t quotient = product / boxLength;
  if (product % boxLength != 0 && product < 0) {
    --quotient;
  }
  return static_cast<int>(quotient);
}

int DeviceLength(int logicalLength, double devicePixelRatio) {
  return static_cast<int>(std::lround(logicalLength * devicePixelRatio));
}

int PointerToPicture(double position, int pictureLength, int boxLength, double devicePixelRatio) {
  const double device = std::floor(position * devicePixelRatio);
  // Far outside any box the pointer still maps outside the picture, without overflow.
  const double limit = 1 << 24;
  const int devicePixel = static_cast<int>(std::clamp(device, -limit, limit));
  return BoxToPicture(devicePixel, pictureLength, DeviceLength(boxLength, devicePixelRatio));
}

QImage StretchToBox(const Picture& picture, QSize boxSize) {
  QImage image(boxSize, QImage::Format_RGB32);
  std::vector<int> pictureColumn(static_cast<std::size_t>(boxSize.width()));
  for (int x = 0; x < boxSize.width(); ++x) {
    pictureColumn[static_cast<std::size_t>(x)] = BoxToPicture(x, picture.Width(), boxSize.width());
  }
  for (int y = 0; y < boxSize.height(); ++y) {
    const int pictureY = BoxToPicture(y, picture.Height(), boxSize.height());
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < boxSize.width(); ++x) {
      const TColor color = picture.Pixel(pictureColumn[static_cast<std::size_t>(x)], pictureY);
      line[x] = qRgb(RedOf(color), GreenOf(color), BlueOf(color));
    }
  }
  return image;
}

}  // namespace mosaiku::ui

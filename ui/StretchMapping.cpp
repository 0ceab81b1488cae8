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

namespace {

// The device pixel boundary nearest a scaled window coordinate, halves rounded up.
int NearestDeviceEdge(double logical, double devicePixelRatio) {
  return static_cast<int>(std::floor(logical * devicePixelRatio + 0.5));
}

}  // namespace

DeviceSpan DeviceSpanOf(int logicalStart, int logicalLength, double devicePixelRatio) {
  const int first = NearestDeviceEdge(logicalStart, devicePixelRatio);
  const int end = NearestDeviceEdge(logicalStart + logicalLength, devicePixelRatio);
  return {first, end - first};
}

int DevicePixelInSpan(double windowPosition, DeviceSpan span, double devicePixelRatio) {
  // A pointer on device pixel n arrives as n / ratio, which may scale back to
  // a hair below n; the margin keeps it on n.
  const double device = std::floor(windowPosition * devicePixelRatio + 1e-6);
  // Far outside any box the pointer still maps outside the picture, without overflow.
  const double limit = 1 << 24;
  return static_cast<int>(std::clamp(device, -limit, limit)) - span.First;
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

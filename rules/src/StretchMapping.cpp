#include "mosaiku/rules/StretchMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mosaiku::rules {
namespace {

// The device pixel boundary nearest a scaled window coordinate, halves rounded up.
int NearestDeviceEdge(double logical, double devicePixelRatio) {
  return static_cast<int>(std::floor(logical * devicePixelRatio + 0.5));
}

}  // namespace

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

}  // namespace mosaiku::rules

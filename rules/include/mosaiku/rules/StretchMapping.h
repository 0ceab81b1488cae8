#pragma once

namespace mosaiku::rules {

// The picture coordinate shown at box coordinate `boxCoordinate` when a side
// of `pictureLength` pixels is stretched over `boxLength` without smoothing:
// floor(boxCoordinate * pictureLength / boxLength). Coordinates outside the box
// land outside the picture, and equal lengths map every coordinate to itself.
// Painting and probing both go through this, so a probe reads what is shown.
int BoxToPicture(int boxCoordinate, int pictureLength, int boxLength);

// The device pixels a side of the box covers on a screen of `devicePixelRatio`
// (2 on a screen scaled by two), the box starting `logicalStart` window pixels
// from the window's edge. A box is painted from the device pixel nearest its
// scaled edge to the one nearest its scaled far edge, so at a ratio such as
// 1.25 the count depends on where the box stands, not only on its length.
struct DeviceSpan {
  int First = 0;
  int Count = 0;
};
DeviceSpan DeviceSpanOf(int logicalStart, int logicalLength, double devicePixelRatio);

// The device pixel under a pointer at `windowPosition` (logical window pixels,
// with the fraction a scaled screen reports), counted from the span's start:
// negative before the box, Count or more after it.
int DevicePixelInSpan(double windowPosition, DeviceSpan span, double devicePixelRatio);

// The picture coordinate drawn at device pixel `spanPixel` of a box side that
// covers `span`: mapped as the stretch drew it.
inline int SpanToPicture(int spanPixel, int pictureLength, DeviceSpan span) {
  return BoxToPicture(spanPixel, pictureLength, span.Count);
}

}  // namespace mosaiku::rules

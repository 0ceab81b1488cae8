#pragma once

#include <QImage>
#include <QSize>

#include "mosaiku/core/Picture.h"

namespace mosaiku::ui {

// The picture coordinate shown at box coordinate `boxCoordinate` when a side
// of `pictureLength` pixels is stretched over `boxLength` without smoothing:
// floor(boxCoordinate * pictureLength / boxLength). Coordinates outside the box
// land outside the picture, and equal lengths map every coordinate to itself.
// Painting and probing both go through this, so a probe reads what is shown.
int BoxToPicture(int boxCoordinate, int pictureLength, int boxLength);

// The device pixels that `logicalLength` pixels of the window cover on a screen
// of `devicePixelRatio` (2 on a screen scaled by two).
int DeviceLength(int logicalLength, double devicePixelRatio);

// The picture coordinate drawn under a pointer at logical `position` (which may
// hold a fraction on a scaled screen) along a box side of `boxLength` logical
// pixels: the device pixel at that position, mapped as the stretch drew it.
// At a ratio of 1 this is BoxToPicture of the pixel holding the position.
int PointerToPicture(double position, int pictureLength, int boxLength, double devicePixelRatio);

// The picture stretched over a box of `boxSize` pixels (device pixels, for a
// copy as sharp as the screen), each pixel taking the colour of the one
// picture pixel BoxToPicture names.
QImage StretchToBox(const Picture& picture, QSize boxSize);

}  // namespace mosaiku::ui

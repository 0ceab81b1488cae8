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

// The picture stretched over a box of `boxSize`, each box pixel taking the
// colour of the one picture pixel BoxToPicture names.
QImage StretchToBox(const Picture& picture, QSize boxSize);

}  // namespace mosaiku::ui

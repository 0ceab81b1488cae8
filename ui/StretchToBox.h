#pragma once

#include <QImage>
#include <QSize>

#include "mosaiku/core/Picture.h"
#include "mosaiku/rules/StretchMapping.h"

namespace mosaiku::ui {

// The picture stretched over a box of `boxSize` pixels (device pixels, for a
// copy as sharp as the screen), each pixel taking the colour of the one
// picture pixel rules::BoxToPicture names, so a probe reads what is shown.
QImage StretchToBox(const Picture& picture, QSize boxSize);

}  // namespace mosaiku::ui

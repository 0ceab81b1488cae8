#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "mosaiku/core/Picture.h"

namespace mosaiku::ui::testing_support {

// A colour that differs for every pixel of pictures up to 16.7 million pixels:
// the pixel's index spread over red, green and blue.
TColor IndexColor(int x, int y, int width);

// A 24-bit picture whose every pixel has its own colour.
Picture DistinctPicture(int width, int height);

// A 24-bit picture coloured by `colorAt`.
Picture PaintedPicture(int width, int height, const std::function<TColor(int x, int y)>& colorAt);

// Writes a baseline colour JPEG with libjpeg's compressor.
void WriteJpeg(const QString& path, int width, int height,
               const std::function<TColor(int x, int y)>& colorAt);

// The whole file, or nothing when it cannot be read.
QByteArray ReadAll(const QString& path);

// True when both pictures have the same size and the same colour everywhere.
bool SamePixels(const Picture& a, const Picture& b);

}  // namespace mosaiku::ui::testing_support

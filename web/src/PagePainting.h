#pragma once

#include <cstdint>
#include <span>

#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/Picture.h"
#include "mosaiku/rules/PreviewPlacement.h"

namespace mosaiku::web {

// The page's canvases take RGBA bytes: one little-endian word a pixel,
// 0xAABBGGRR.

// The picture stretched over width x height canvas pixels without smoothing,
// each pixel the picture's at rules::BoxToPicture, as the probe reads it.
void DrawStretched(const Picture& picture, int width, int height, std::span<std::uint32_t> rgba);

// The preview's canvas of width x height: the page where `placement` puts it,
// a grey ground around it, and cells without a colour over a checkerboard of
// `square` pixels counted from the page's corner.
void DrawPreview(const PageCells& cells, const PageGeometry& page,
                 const rules::PreviewPlacement& placement, int width, int height, int square,
                 std::span<std::uint32_t> rgba);

}  // namespace mosaiku::web

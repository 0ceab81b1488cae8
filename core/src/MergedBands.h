#pragma once

#include <functional>
#include <vector>

#include "BandMerging.h"
#include "CellMerging.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/RowSource.h"

namespace mosaiku {

// Rows of cells merged at once. Browsers lay a table out as a whole, so the
// light page writes each band as a table of its own; the mail page keeps the
// same bands inside its one table, so both pages hold the same cells.
inline constexpr int kBandRows = 16;

// How far the cells of a page with these settings may merge.
MergeRules RulesFor(const LightSettings& settings);

// Every band of the page, sampled as the page of today samples the picture
// (a kept transparent cell as kTransparentCell, except on the mail page) and
// merged, in the order the page writes them: `visit(firstRow, rowCount,
// cells)`. The rows are read and the bands visited on the calling thread;
// with `threads` above 1 the merging runs on that many threads of its own.
void ForEachMergedBand(RowSource& rows, const LightSettings& settings, const MergedBandVisit& visit,
                       int threads);

// Each cell of a band in the colour of the merged cell over it, row by row.
void ColourBand(const std::vector<MergedCell>& cells, int columns, int rowCount,
                std::vector<TColor>& colours);

}  // namespace mosaiku

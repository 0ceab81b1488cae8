#pragma once

#include <functional>
#include <vector>

#include "CellMerging.h"
#include "mosaiku/core/Color.h"

namespace mosaiku {

// Fills `cells` with the colours of `rowCount` rows of cells from row
// `firstRow`, row by row.
using BandSampling = std::function<void(int firstRow, int rowCount, std::vector<TColor>& cells)>;
// Takes a band's merged cells, in the order the page writes them.
using MergedBandVisit =
    std::function<void(int firstRow, int rowCount, const std::vector<MergedCell>& cells)>;

// The bands of a page of `rows` rows of cells, `columns` wide, `bandRows`
// rows to a band: each sampled, merged and visited in turn, top to bottom.
// Sampling and visiting run on the calling thread, in order; with more than
// one thread the bands are merged on `threads` threads of their own, a few
// bands ahead of the visits, each merged alone as it is alone in a serial
// run, so the visits see exactly the same cells. An exception from the
// sampling, a merge or a visit ends the run and reaches the caller.
void MergeBands(int columns, int rows, int bandRows, const MergeRules& rules, int threads,
                const BandSampling& sample, const MergedBandVisit& visit);

}  // namespace mosaiku

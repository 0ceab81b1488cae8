/*
 * Splits a page's rows into bands and hands each band's merged cells to the visitor from top to
 * bottom. One CellMerging serves every band on the serial path. Otherwise a BandPipeline merges
 * ahead while the calling thread samples and visits.
 */
#include "BandMerging.h"

#include <algorithm>

#include "BandPipeline.h"
#include "mosaiku/core/ThreadsAvailable.h"

namespace mosaiku {
namespace {

void MergeBandsInTurn(int columns, int rows, int bandRows, const MergeRules& rules,
                      const BandSampling& sample, const MergedBandVisit& visit) {
  CellMerging merging(rules);
  std::vector<TColor> cells;
  std::vector<MergedCell> merged;
  for (int first = 0; first < rows; first += bandRows) {
    const int count = std::min(bandRows, rows - first);
    sample(first, count, cells);
    merging.Merge(cells, columns, count, merged);
    visit(first, count, merged);
  }
}

}  // namespace

void MergeBands(int columns, int rows, int bandRows, const MergeRules& rules, int threads,
                const BandSampling& sample, const MergedBandVisit& visit) {
  // Rounds up so that a short last band counts: 10 rows in bands of 4 give 13 / 4 = 3 bands, the
  // last of 2 rows.
  const int bandCount = (rows + bandRows - 1) / bandRows;
  if (!kThreadsAvailable || threads <= 1 || bandCount <= 1) {
    MergeBandsInTurn(columns, rows, bandRows, rules, sample, visit);
    return;
  }
  BandPipeline pipeline(columns, rules, std::min(threads, bandCount));
  // Nothing has been sampled yet, so the serial path can still start from row 0.
  if (pipeline.Threads() == 0) {
    MergeBandsInTurn(columns, rows, bandRows, rules, sample, visit);
    return;
  }
  const std::size_t bands = static_cast<std::size_t>(bandCount);
  const auto hand = [&](std::size_t index) {
    const int first = static_cast<int>(index) * bandRows;
    pipeline.Hand(index, first, std::min(bandRows, rows - first), sample);
  };
  for (std::size_t index = 0; index < std::min(bands, pipeline.Capacity()); ++index) {
    hand(index);
  }
  for (std::size_t index = 0; index < bands; ++index) {
    pipeline.TakeBack(index, visit);
    // This band reuses the place of the one just visited, so it cannot be handed over earlier.
    if (index + pipeline.Capacity() < bands) {
      hand(index + pipeline.Capacity());
    }
  }
}

}  // namespace mosaiku

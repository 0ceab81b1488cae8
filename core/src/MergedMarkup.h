#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CellMerging.h"
#include "PageBuffer.h"
#include "mosaiku/core/LightPage.h"

namespace mosaiku {

// The markup of a page of merged cells: what comes before the first band,
// each band in turn, and what ends the page.
class MergedMarkupWriter {
 public:
  virtual ~MergedMarkupWriter() = default;
  virtual void Start() = 0;
  virtual void Band(int rowCount, const std::vector<MergedCell>& cells) = 0;
  virtual void End() = 0;
};

// The light page's markup: a table per band, sizes in a style sheet.
std::unique_ptr<MergedMarkupWriter> LightMarkup(PageBuffer& buffer, int columns,
                                                const LightSettings& settings);

// The mail page's markup: one table, every size and colour an attribute.
std::unique_ptr<MergedMarkupWriter> MailMarkup(PageBuffer& buffer, int columns,
                                               const LightSettings& settings);

}  // namespace mosaiku

#include "mosaiku/cli/PageSizeNotice.h"

#include <cstdio>

#include "mosaiku/cli/CommandLine.h"

namespace mosaiku::cli {
namespace {

// The largest cell size the converter accepts.
constexpr int kLargestCellSize = 50;

// The smallest larger cell size whose page is no longer large, or the largest
// cell size when none is small enough.
int SuggestedCellSize(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  TableSettings larger = settings;
  for (larger.CellSize = settings.CellSize + 1; larger.CellSize < kLargestCellSize;
       ++larger.CellSize) {
    if (PageSize(pictureWidth, pictureHeight, larger) <= kLargePageBytes) {
      break;
    }
  }
  return larger.CellSize;
}

// "16" for a big factor, "1.2" for a small one, where a whole number would say "1".
std::string Factor(double ratio) {
  char text[32];
  std::snprintf(text, sizeof text, ratio >= 9.95 ? "%.0f" : "%.1f", ratio);
  std::string factor = text;
  if (factor.ends_with(".0")) {
    factor.resize(factor.size() - 2);
  }
  return factor;
}

}  // namespace

std::string ReadableSize(std::uint64_t bytes) {
  char text[32];
  if (bytes >= 999'500'000) {  // where "1000 MB" would be shown
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
  } else {
    std::snprintf(text, sizeof text, "%llu MB",
                  static_cast<unsigned long long>((bytes + 500'000) / 1'000'000));
  }
  return text;
}

std::string LargePageNotice(int pictureWidth, int pictureHeight, const TableSettings& settings) {
  const std::uint64_t size = PageSize(pictureWidth, pictureHeight, settings);
  if (size <= kLargePageBytes) {
    return {};
  }
  const std::string start = std::string(kProgramName) + ": the page will be " + ReadableSize(size);
  if (settings.CellSize >= kLargestCellSize) {
    return start + ".\n";
  }
  TableSettings larger = settings;
  larger.CellSize = SuggestedCellSize(pictureWidth, pictureHeight, settings);
  const std::uint64_t smaller = PageSize(pictureWidth, pictureHeight, larger);
  return start + "; cell size " + std::to_string(larger.CellSize) + " gives a page " +
         Factor(static_cast<double>(size) / static_cast<double>(smaller)) + " times smaller (" +
         ReadableSize(smaller) + ").\n";
}

}  // namespace mosaiku::cli

/*
 * Merges a picture's cells on a worker thread and hands progress, the page or an error back
 * through queued calls to the thread that owns the object. Each queued call carries the number of
 * its start and is dropped when start_ has moved on. The worker notices stopping_ only when the
 * band hook runs, so Stop can block until then.
 */
#include "LightPageMaking.h"

#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "mosaiku/core/Error.h"
#include "mosaiku/core/NumberText.h"
#include "mosaiku/core/PageFacts.h"

namespace mosaiku::ui {
namespace {

// Thrown from the progress hook to leave the merging between two bands.
struct MakingStopped {};

std::string TooManyCells(std::uint64_t cells) {
  return "not enough memory to merge its " + GroupedDigits(cells) + " cells";
}

}  // namespace

LightPageMaking::LightPageMaking(std::function<std::size_t()> memoryBudget, int cores)
    : memoryBudget_(std::move(memoryBudget)), cores_(cores) {}

LightPageMaking::~LightPageMaking() {
  // Destroying a thread that is still joinable would end the program.
  Stop();
}

void LightPageMaking::Start(const Picture& picture, const LightSettings& settings) {
  Stop();
  // Cleared only after the join, or the old thread could miss its stop and keep Stop waiting.
  stopping_ = false;
  thread_ = std::thread(&LightPageMaking::Make, this, std::cref(picture), settings, ++start_);
}

void LightPageMaking::Stop() {
  // Calls the old thread has already queued no longer match start_ and are dropped.
  ++start_;
  stopping_ = true;
  if (thread_.joinable()) {
    thread_.join();
  }
}

void LightPageMaking::Make(const Picture& picture, const LightSettings& settings, int start) {
  // Announced on the window's thread, where start_ is read and written.
  const auto announce = [this, start](auto signal) {
    QMetaObject::invokeMethod(
        this,
        [this, start, signal] {
          if (start == start_) {
            signal();
          }
        },
        Qt::QueuedConnection);
  };
  const std::uint64_t cells = FactsOfPage(picture.Width(), picture.Height(), settings.table).cells;
  try {
    if (cells * sizeof(TColor) > memoryBudget_()) {
      throw Error(TooManyCells(cells));
    }
    int percentShown = 0;
    const auto bandMerged = [&](int rowsMerged, int rowCount) {
      if (stopping_) {
        throw MakingStopped{};
      }
      // Widened because 100 * rowsMerged would overflow a 32-bit int past 21,474,836 rows; 7 of
      // 300 rows gives 2.
      const int percent = static_cast<int>(std::int64_t{100} * rowsMerged / rowCount);
      if (percent > percentShown) {
        percentShown = percent;
        announce([this, percent] { emit Progressed(percent); });
      }
    };
    auto page = std::make_shared<const LightPageCells>(picture, settings, bandMerged, cores_);
    announce([this, page] { emit Made(page); });
  } catch (const MakingStopped&) {
  } catch (const std::bad_alloc&) {
    announce(
        [this, message = QString::fromStdString(TooManyCells(cells))] { emit Failed(message); });
  } catch (const std::exception& error) {
    announce([this, message = QString::fromStdString(error.what())] { emit Failed(message); });
  }
}

}  // namespace mosaiku::ui

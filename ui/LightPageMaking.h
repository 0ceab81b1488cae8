#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/Picture.h"

namespace mosaiku::ui {

// Makes the light page of a picture on a thread of its own: merging a large
// photo's cells at a tolerance takes seconds (minutes at hundreds of
// megapixels), and the window stays live meanwhile. Its bands are merged on
// every core. A new start stops the page being made; only the page of the
// newest start, and its progress, is announced.
class LightPageMaking : public QObject {
  Q_OBJECT

 public:
  // The colour of every cell is held beside the picture: a page whose cells
  // need more than `memoryBudget` gives is refused, as a picture too large
  // to decode is. The bands are merged on `cores` threads.
  LightPageMaking(std::function<std::size_t()> memoryBudget, int cores);
  ~LightPageMaking() override;
  LightPageMaking(const LightPageMaking&) = delete;
  LightPageMaking& operator=(const LightPageMaking&) = delete;

  // Starts making the light page of `picture`, which must stay as it is until
  // Stop, the next Start or the end of this object.
  void Start(const Picture& picture, const LightSettings& settings);
  // Stops the page being made, if any, and waits for its thread; nothing more
  // is announced of it.
  void Stop();

 signals:
  // The share of the page's bands merged so far, whenever it grows by a percent.
  void Progressed(int percentMerged);
  void Made(std::shared_ptr<const LightPageCells> page);
  // The page could not be made: "not enough memory to merge its N cells".
  void Failed(const QString& message);

 private:
  void Make(const Picture& picture, const LightSettings& settings, int start);

  const std::function<std::size_t()> memoryBudget_;
  const int cores_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  // Counts the starts; a result is announced only if no start came after it.
  int start_ = 0;
};

}  // namespace mosaiku::ui

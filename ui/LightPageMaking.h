#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/Picture.h"

namespace mosaiku::ui {

// Makes the light page of a picture on a thread of its own: merging a large
// photo's cells at a tolerance takes seconds, and the window stays live
// meanwhile. A new start stops the page being made; only the page of the
// newest start is announced.
class LightPageMaking : public QObject {
  Q_OBJECT

 public:
  LightPageMaking() = default;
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
  void Made(std::shared_ptr<const LightPageCells> page);
  // The page could not be made (no memory for its cells, say).
  void Failed(const QString& message);

 private:
  void Make(const Picture& picture, const LightSettings& settings, int start);

  std::thread thread_;
  std::atomic<bool> stopping_{false};
  // Counts the starts; a result is announced only if no start came after it.
  int start_ = 0;
};

}  // namespace mosaiku::ui

#include "LightPageMaking.h"

#include <exception>

namespace mosaiku::ui {
namespace {

// Thrown from the progress hook to leave the merging between two bands.
struct MakingStopped {};

}  // namespace

LightPageMaking::~LightPageMaking() {
  Stop();
}

void LightPageMaking::Start(const Picture& picture, const LightSettings& settings) {
  Stop();
  stopping_ = false;
  thread_ = std::thread(&LightPageMaking::Make, this, std::cref(picture), settings, ++start_);
}

void LightPageMaking::Stop() {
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
  try {
    auto page = std::make_shared<const LightPageCells>(picture, settings, [this](int, int) {
      if (stopping_) {
        throw MakingStopped{};
      }
    });
    announce([this, page] { emit Made(page); });
  } catch (const MakingStopped&) {
  } catch (const std::exception& error) {
    announce([this, message = QString::fromStdString(error.what())] { emit Failed(message); });
  }
}

}  // namespace mosaiku::ui

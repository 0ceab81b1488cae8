#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "mosaiku/core/Picture.h"
#include "mosaiku/loading/DecodeWatch.h"
#include "mosaiku/loading/TransparencyPolicy.h"

class QWidget;

namespace mosaiku::ui {

// Where a picture is loaded from: a file, or a picture's bytes pasted from
// the clipboard (kept while the picture is shown, so a new transparency
// choice decodes them again).
struct PictureSource {
  QString path;
  std::shared_ptr<const QByteArray> pasted;

  bool Pasted() const { return pasted != nullptr; }
};

// One load of a picture file (or of pasted bytes) for the window, decoded on threads of its own
// while the window's event loop goes on: the clock ticks, the window
// repaints, and a load that takes longer than `progressDelay` shows a
// progress dialog (the share of rows decoded) with Cancel, that closes by
// itself. Nothing the window shows changes until Run returns.
class PictureLoad {
 public:
  struct Options {
    std::chrono::milliseconds progressDelay{500};
    // Called on a decoding thread after each run of rows decoded.
    std::function<void(int rowsDecoded)> rowsDecoded;
  };

  // A file with alpha is laid over `transparency`'s matte, and its fully
  // transparent pixels are kept in a mask where it says so.
  PictureLoad(PictureSource source, int displayDepth, TransparencyPolicy transparency,
              Options options);

  // The new picture, or nothing when the load was cancelled; throws the
  // load's error.
  std::optional<Picture> Run(QWidget* dialogOwner);
  // Asks a running load to stop at its next rows; safe from any thread.
  void Cancel() noexcept { watch_.Cancel(); }

 private:
  const PictureSource source_;
  const int displayDepth_;
  const TransparencyPolicy transparency_;
  const std::chrono::milliseconds progressDelay_;
  DecodeWatch watch_;
};

}  // namespace mosaiku::ui

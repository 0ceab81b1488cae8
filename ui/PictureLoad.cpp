#include "PictureLoad.h"

#include "PathText.h"
#include "WorkWithProgress.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku::ui {

PictureLoad::PictureLoad(QString path, int displayDepth, TransparencyPolicy transparency,
                         Options options)
    : path_(std::move(path)),
      displayDepth_(displayDepth),
      transparency_(transparency),
      progressDelay_(options.progressDelay) {
  watch_.rowsDecoded = std::move(options.rowsDecoded);
}

std::optional<Picture> PictureLoad::Run(QWidget* dialogOwner) {
  std::optional<Picture> picture;
  const WorkProgress progress{QStringLiteral("Loading %1").arg(path_), progressDelay_,
                              [this] { return watch_.ShareDone(); }, [this] { Cancel(); }};
  RunWithProgress(dialogOwner, progress, [&] {
    try {
      picture = LoadPictureFile(ToPath(path_), displayDepth_, watch_, transparency_);
    } catch (const DecodeCancelled&) {
      picture.reset();
    }
  });
  return picture;
}

}  // namespace mosaiku::ui

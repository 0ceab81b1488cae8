/*
 * Decodes one picture, from a file or from pasted bytes, as work handed to RunWithProgress. The
 * decoder, the progress display and Cancel share one watch: the decoder is given it, the display
 * reads its share done, and Cancel marks it.
 */
#include "PictureLoad.h"

#include "PathText.h"
#include "Utf8Text.h"
#include "WorkWithProgress.h"
#include "mosaiku/loading/PictureLoader.h"
#include "mosaiku/rules/PastedPicture.h"

namespace mosaiku::ui {

PictureLoad::PictureLoad(PictureSource source, int displayDepth, TransparencyPolicy transparency,
                         Options options)
    : source_(std::move(source)),
      displayDepth_(displayDepth),
      transparency_(transparency),
      progressDelay_(options.progressDelay) {
  watch_.rowsDecoded = std::move(options.rowsDecoded);
}

std::optional<Picture> PictureLoad::Run(QWidget* dialogOwner) {
  std::optional<Picture> picture;
  const QString title = source_.Pasted() ? FromUtf8(rules::kLoadingPastedPicture)
                                         : QStringLiteral("Loading %1").arg(source_.path);
  const WorkProgress progress{title, progressDelay_, [this] { return watch_.ShareDone(); },
                              [this] { Cancel(); }};
  RunWithProgress(dialogOwner, progress, [&] {
    try {
      // The span copies nothing; source_ shares ownership of the byte array and so keeps it alive
      // during the decoding.
      picture =
          source_.Pasted()
              ? LoadPictureBytes(
                    std::span(reinterpret_cast<const std::uint8_t*>(source_.pasted->constData()),
                              static_cast<std::size_t>(source_.pasted->size())),
                    displayDepth_, watch_, transparency_)
              : LoadPictureFile(ToPath(source_.path), displayDepth_, watch_, transparency_);
    } catch (const DecodeCancelled&) {
      // Only a cancelled decode becomes an empty result; other exceptions leave the work as they
      // are.
      picture.reset();
    }
  });
  return picture;
}

}  // namespace mosaiku::ui

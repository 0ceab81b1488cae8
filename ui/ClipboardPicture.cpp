#include "ClipboardPicture.h"

#include <QMimeData>

#include "DroppedFile.h"
#include "mosaiku/rules/PastedPicture.h"

namespace mosaiku::ui {

std::optional<ClipboardPicture> PictureOnClipboard(const QMimeData* data) {
  if (data == nullptr) {
    return std::nullopt;
  }
  // A copied file is read whole, as the open dialog reads it: its EXIF
  // orientation and profile are in the file, not always in the picture a
  // program offers beside it.
  if (const std::optional<QString> file = DroppedFile(data)) {
    return ClipboardPicture{*file, {}, {}};
  }
  const QStringList offered = data->formats();
  for (const std::string_view type : rules::kPastedPictureTypes) {
    const QString wanted = QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size()));
    for (const QString& name : offered) {
      if (name.compare(wanted, Qt::CaseInsensitive) != 0) {
        continue;
      }
      QByteArray bytes = data->data(name);
      if (!bytes.isEmpty()) {  // an owner may offer a type and hand nothing
        return ClipboardPicture{{}, std::move(bytes), wanted};
      }
    }
  }
  return std::nullopt;
}

}  // namespace mosaiku::ui

#pragma once

#include <optional>

#include "Platform.h"

class QMimeData;

namespace mosaiku::ui {

// The picture `data` offers: one copied local file that is not a folder (as
// a file manager copies it, text/uri-list), loaded as that file; else the
// bytes of the first of rules::kPastedPictureTypes it offers with any, to be
// decoded by our own loaders, as the file would be; else nothing.
std::optional<ClipboardPicture> PictureOnClipboard(const QMimeData* data);

}  // namespace mosaiku::ui

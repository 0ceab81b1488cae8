#pragma once

#include <QString>
#include <optional>

class QMimeData;

namespace mosaiku::ui {

// The file a drag carries when it carries exactly one local file that is not a
// folder (as a file manager drags it); nothing for anything else, which the
// window then refuses without a word.
std::optional<QString> DroppedFile(const QMimeData* data);

}  // namespace mosaiku::ui

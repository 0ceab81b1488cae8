#pragma once

#include <QString>

namespace mosaiku::ui {

// Where the window writes its page: the executable's folder while Photo.html
// may be created or replaced there. Where that folder refuses it for lack of
// permission or a read-only file system (an installed copy), the user's
// documents folder, made if missing; without a documents folder the
// executable's stays, and its write reports the refusal. Any other fault (a
// vanished folder, a full disk) is left to the write, which names the file.
QString ChoosePageFolder(const QString& executableFolder, const QString& documentsFolder);

}  // namespace mosaiku::ui

#pragma once

#include <QString>

namespace mosaiku::ui {

// True for a program run from an installed layout: its folder is a "bin"
// whose sibling "share" holds the desktop entry the install put there. This
// holds for the package and for an install under any prefix, never for a copy
// run from its build folder.
bool IsInstalledProgramFolder(const QString& executableFolder);

// Where the window writes its page. An installed copy never writes into its
// install folder: its page goes to the user's documents folder, whoever runs
// it, root included. Any other copy writes beside itself while Photo.html may
// be created or replaced there, and into the documents folder where its folder
// refuses the page for lack of permission or a read-only file system. The
// documents folder is made when missing; when it cannot be made, Error says
// why. Without a documents folder a copy that is not installed stays beside
// itself and its write reports the refusal. Any other fault (a vanished
// folder, a full disk) is left to the write, which names the file.
QString ChoosePageFolder(const QString& executableFolder, const QString& documentsFolder);

}  // namespace mosaiku::ui

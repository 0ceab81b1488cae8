#pragma once

#include <QString>
#include <QUrl>

namespace mosaiku::ui {

// What the desktop is asked to open for a target: a web address as it is, and
// anything else as a file path turned into a file URL, so spaces, quotes and
// other special characters in a path never need escaping by hand.
QUrl ShellUrl(const QString& target);

}  // namespace mosaiku::ui

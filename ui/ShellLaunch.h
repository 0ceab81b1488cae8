#pragma once

#include <QString>
#include <QUrl>

namespace mosaiku::ui {

class Platform;

// What the desktop is asked to open for a target: a web address as it is, and
// anything else as a file path turned into a file URL, so spaces, quotes and
// other special characters in a path never need escaping by hand.
QUrl ShellUrl(const QString& target);

// Opens a file path or a web address with the user's default handler. No
// command line is built and nothing waits for the browser; a launch that fails
// later is reported in the standard error box (rules::LaunchFailureText).
void OpenInShell(Platform& platform, const QString& target);

}  // namespace mosaiku::ui

#pragma once

#include <QString>
#include <QUrl>
#include <string>

namespace mosaiku::ui {

class Platform;

// What the desktop is asked to open for a target: a web address as it is, and
// anything else as a file path turned into a file URL, so spaces, quotes and
// other special characters in a path never need escaping by hand.
QUrl ShellUrl(const QString& target);

// The error box's message when the desktop could not open `target`: the
// sentence naming it, then the opener's reason when it gave one.
std::string LaunchFailureText(const QString& target, const QString& reason);

// Opens a file path or a web address with the user's default handler. No
// command line is built and nothing waits for the browser; a launch that fails
// later is reported in the standard error box.
void OpenInShell(Platform& platform, const QString& target);

}  // namespace mosaiku::ui

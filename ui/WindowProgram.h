#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

class QCoreApplication;

namespace mosaiku::ui {

// What the window's command line asks for. The program reads its arguments
// itself; Qt's own options (-style, -reverse, ...) are not passed to Qt.
struct WindowArguments {
  enum class Action { Run, ShowHelp, ShowVersion, Refuse };
  Action action = Action::Run;
  QString file;   // Run: the picture to load at start, made absolute; may be empty
  QString error;  // Refuse: why, for standard error
};

// Reads `arguments` (without the program's name): at most one FILE, "--"
// before a name that starts with "-", -h/--help and --version.
WindowArguments ParseWindowArguments(const QStringList& arguments);

// The usage text, ending in a line feed.
QString WindowUsage();
// "mosaiku" and the version, as the converter prints its own.
QString WindowVersion();

// Why the window cannot run on a screen of `depth` bits per pixel, or nothing.
// Qt draws nothing but black on 8-bit screens and its dialogs crash there.
std::optional<QString> ScreenRefusal(int depth);

// Installs Qt's own translations for `locale` (the standard buttons, the file
// dialog), where the system has them; true when some were found.
bool InstallQtTranslations(QCoreApplication& application, const QLocale& locale);

// The program: arguments, screen check, translations, the window, the loop.
int RunWindowProgram(int argc, char* argv[]);

}  // namespace mosaiku::ui

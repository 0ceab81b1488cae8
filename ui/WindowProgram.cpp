#include "WindowProgram.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "ApplicationIdentity.h"
#include "DisplayCheck.h"
#include "ErrorBox.h"
#include "Main.h"
#include "PathText.h"
#include "QtPlatform.h"

namespace mosaiku::ui {
namespace {

constexpr int kUsageExitCode = 2;

// False, with errno set, when the text could not be written whole.
bool Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  errno = 0;
  const std::size_t written =
      std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  return std::fflush(stream) == 0 && written == static_cast<std::size_t>(bytes.size()) &&
         std::ferror(stream) == 0;
}

// Help and version go to standard output; when it takes nothing (a full disk,
// a closed pipe) the program says so and fails, as the system's tools do.
int PrintAnswer(const QString& text) {
  if (Print(stdout, text)) {
    return 0;
  }
  const int error = errno != 0 ? errno : EIO;
  Print(stderr, QStringLiteral("mosaiku: write error: %1\n")
                    .arg(QString::fromLocal8Bit(std::strerror(error))));
  return 1;
}

WindowArguments Refused(const QString& error) {
  WindowArguments refused;
  refused.action = WindowArguments::Action::Refuse;
  refused.error = error;
  return refused;
}

}  // namespace

QString WindowUsage() {
  return QStringLiteral(
      "Usage: mosaiku [FILE]\n"
      "Starts the Mosaiku window. FILE, a JPEG, PNG, WebP, HEIC or AVIF picture, is\n"
      "loaded once the start-up prompt is answered, as if chosen with the load button.\n"
      "  -h, --help     show this text\n"
      "      --version  show the version\n");
}

QString WindowVersion() {
  return QStringLiteral("mosaiku " MOSAIKU_VERSION "\n");
}

WindowArguments ParseWindowArguments(const QStringList& arguments) {
  WindowArguments parsed;
  QStringList files;
  bool optionsEnded = false;
  for (const QString& argument : arguments) {
    if (!optionsEnded && argument == QLatin1String("--")) {
      optionsEnded = true;
    } else if (!optionsEnded &&
               (argument == QLatin1String("-h") || argument == QLatin1String("--help"))) {
      parsed.action = WindowArguments::Action::ShowHelp;
      return parsed;
    } else if (!optionsEnded && argument == QLatin1String("--version")) {
      parsed.action = WindowArguments::Action::ShowVersion;
      return parsed;
    } else if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
      return Refused(QStringLiteral("unknown option '%1'").arg(argument));
    } else {
      files << argument;
    }
  }
  if (files.size() > 1) {
    return Refused(QStringLiteral("one picture at a time: %1 files given").arg(files.size()));
  }
  if (!files.isEmpty()) {
    if (files.front().isEmpty()) {
      return Refused(QStringLiteral("the file name is empty"));
    }
    parsed.file = QFileInfo(files.front()).absoluteFilePath();
  }
  return parsed;
}

std::optional<QString> ScreenRefusal(int depth) {
  if (depth > 8) {
    return std::nullopt;
  }
  return QStringLiteral("the screen has %1 bits per pixel; the window needs 16 or more").arg(depth);
}

bool InstallQtTranslations(QCoreApplication& application, const QLocale& locale) {
  auto* translator = new QTranslator(&application);
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

int RunWindowProgram(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    // Every byte of a name is kept, valid UTF-8 or not.
    arguments << FromNativeName(argv[i]);
  }
  const WindowArguments parsed = ParseWindowArguments(arguments);
  switch (parsed.action) {
    case WindowArguments::Action::ShowHelp:
      return PrintAnswer(WindowUsage());
    case WindowArguments::Action::ShowVersion:
      return PrintAnswer(WindowVersion());
    case WindowArguments::Action::Refuse:
      Print(stderr, QStringLiteral("mosaiku: %1\n").arg(parsed.error) + WindowUsage());
      return kUsageExitCode;
    case WindowArguments::Action::Run:
      break;
  }

  // Without a display Qt aborts, advising a reinstall: the user learns why instead.
  const QString x11Display = qEnvironmentVariable("DISPLAY");
  const QString waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (const auto missing =
          MissingDisplay(qEnvironmentVariable("QT_QPA_PLATFORM"), x11Display, waylandDisplay)) {
    Print(stderr, QStringLiteral("mosaiku: %1\n").arg(*missing));
    return 1;
  }
  // Qt sees the program's name only, so it takes none of the arguments as its own.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  std::optional<PlatformStart> platformStart(std::in_place,
                                             x11Display.isEmpty() ? waylandDisplay : x11Display);
  QApplication application(qtArgc, qtArgv);
  platformStart.reset();
  // No display name: Qt on X11 appends a set display name to every window
  // caption, and the window's caption must read exactly "Mosaiku Ver1.0" or
  // the loaded path.
  SetApplicationIdentity();

  const QScreen* screen = QGuiApplication::primaryScreen();
  if (const auto refusal = ScreenRefusal(screen != nullptr ? screen->depth() : 32)) {
    Print(stderr, QStringLiteral("mosaiku: %1\n").arg(*refusal));
    return 1;
  }
  InstallQtTranslations(application, QLocale::system());

  QtPlatform platform;
  int exitCode = 1;
  RunGuarded(platform, nullptr, [&] {
    TMainFrm MainFrm(platform);
    if (!parsed.file.isEmpty()) {
      MainFrm.LoadAtStart(parsed.file);
    }
    MainFrm.show();
    exitCode = QApplication::exec();
  });
  return exitCode;
}

}  // namespace mosaiku::ui

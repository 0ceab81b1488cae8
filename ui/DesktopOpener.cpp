#include "DesktopOpener.h"

#include <QProcess>
#include <QTemporaryFile>
#include <algorithm>

namespace mosaiku::ui {
namespace {

// Enough of the opener's standard error for its last words; whatever a
// browser it started goes on to write there is not read.
constexpr qint64 kErrorTailBytes = 4096;

// The last line of text the opener wrote to its standard error, trimmed.
QString LastErrorLine(QTemporaryFile& errors) {
  const qint64 size = errors.size();
  if (size <= 0 || !errors.seek(std::max<qint64>(0, size - kErrorTailBytes))) {
    return {};
  }
  const QStringList lines = QString::fromLocal8Bit(errors.read(kErrorTailBytes))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
    const QString trimmed = line->trimmed();
    if (!trimmed.isEmpty()) {
      return trimmed;
    }
  }
  return {};
}

}  // namespace

struct DesktopOpener::Launch {
  QProcess* process = nullptr;  // deleted later, never inside its own signal
  QTemporaryFile errors;
  LaunchFailed failed;
};

QString OpenerArgument(const QUrl& url) {
  return url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
}

DesktopOpener::DesktopOpener(QString program) : program_(std::move(program)) {}

DesktopOpener::~DesktopOpener() {
  for (const auto& launch : launches_) {
    launch->process->disconnect(this);
    launch->process->kill();
    launch->process->waitForFinished(1000);
    delete launch->process;
  }
}

void DesktopOpener::Open(const QUrl& url, LaunchFailed failed) {
  auto owned = std::make_unique<Launch>();
  Launch* launch = owned.get();
  launch->failed = std::move(failed);
  launch->process = new QProcess(this);
  QProcess& process = *launch->process;
  process.setProgram(program_);
  process.setArguments({OpenerArgument(url)});
  // Nothing is read from the opener while it runs: no pipe is left for it, or
  // for a browser it starts, to block on or to lose when this program ends.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(launch->errors.open() ? launch->errors.fileName()
                                                     : QProcess::nullDevice());

  connect(&process, &QProcess::finished, this,
          [this, launch](int exitCode, QProcess::ExitStatus exitStatus) {
            if (exitStatus == QProcess::NormalExit && exitCode == 0) {
              Finish(launch, nullptr);
              return;
            }
            QString reason = LastErrorLine(launch->errors);
            if (reason.isEmpty() && exitStatus == QProcess::CrashExit) {
              reason = program_ + QStringLiteral(" crashed");
            }
            Finish(launch, &reason);
          });
  connect(&process, &QProcess::errorOccurred, this, [this, launch](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      const QString reason =
          QStringLiteral("%1 cannot be started: %2").arg(program_, launch->process->errorString());
      Finish(launch, &reason);
    }
  });
  launches_.push_back(std::move(owned));
  process.start();
}

void DesktopOpener::Finish(Launch* launch, const QString* failure) {
  const auto found = std::find_if(launches_.begin(), launches_.end(),
                                  [launch](const auto& owned) { return owned.get() == launch; });
  if (found == launches_.end()) {
    return;
  }
  std::unique_ptr<Launch> finished = std::move(*found);
  launches_.erase(found);
  finished->process->disconnect(this);
  finished->process->deleteLater();
  if (failure != nullptr && finished->failed) {
    finished->failed(*failure);
  }
}

}  // namespace mosaiku::ui

#include "PageExport.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QProgressDialog>
#include <QTimer>
#include <exception>
#include <memory>
#include <thread>

#include "PathText.h"

namespace mosaiku::ui {
namespace {

// Thrown from the row callback to stop the writer; the page file is then
// abandoned as on any failed write, so the previous page stays.
struct ExportCancelled {};

constexpr std::chrono::milliseconds kProgressRefresh{100};

}  // namespace

PageExport::PageExport(const Picture& picture, TableSettings settings, QString path,
                       Options options)
    : picture_(picture),
      settings_(settings),
      path_(std::move(path)),
      options_(std::move(options)) {}

PageExport::Outcome PageExport::Run(QWidget* dialogOwner) {
  QEventLoop loop;
  std::exception_ptr failure;
  bool stopped = false;
  std::thread writer([&] {
    try {
      SaveHtmlTable(picture_, settings_, ToPath(path_), [this](int rowsWritten, int rowCount) {
        rowsWritten_ = rowsWritten;
        rowCount_ = rowCount;
        if (options_.rowWritten) {
          options_.rowWritten(rowsWritten);
        }
        if (cancelled_) {
          throw ExportCancelled{};
        }
      });
    } catch (const ExportCancelled&) {
      stopped = true;
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });

  std::unique_ptr<QProgressDialog> progress;
  QTimer refresh;
  refresh.setInterval(kProgressRefresh);
  QObject::connect(&refresh, &QTimer::timeout, [&] {
    const int rowCount = rowCount_;
    progress->setValue(rowCount > 0 ? static_cast<int>(100LL * rowsWritten_ / rowCount) : 0);
  });
  QTimer showProgress;
  showProgress.setSingleShot(true);
  QObject::connect(&showProgress, &QTimer::timeout, [&] {
    progress = std::make_unique<QProgressDialog>(QStringLiteral("Writing %1").arg(path_),
                                                 QStringLiteral("Cancel"), 0, 100, dialogOwner);
    progress->setWindowTitle(dialogOwner != nullptr ? dialogOwner->windowTitle() : QString());
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    QObject::connect(progress.get(), &QProgressDialog::canceled, [this] { Cancel(); });
    progress->show();
    refresh.start();
  });
  showProgress.start(options_.progressDelay);

  loop.exec();
  // The loop also ends when the application quits; the writer then stops at
  // its next row (once it is done, asking changes nothing).
  Cancel();
  writer.join();
  refresh.stop();
  progress.reset();
  if (failure) {
    std::rethrow_exception(failure);
  }
  return stopped ? Outcome::Cancelled : Outcome::Written;
}

}  // namespace mosaiku::ui

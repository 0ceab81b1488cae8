/*
 * Runs work on a second thread while a nested event loop keeps the window responding. The worker's
 * queued quit ends that loop; until then two timers on the calling thread show the dialog after
 * the delay and refresh it. An exception from the work is carried across and thrown again once the
 * thread is joined.
 */
#include "WorkWithProgress.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <exception>
#include <memory>
#include <thread>

#include "Utf8Text.h"
#include "mosaiku/rules/WorkTexts.h"

namespace mosaiku::ui {
namespace {

constexpr std::chrono::milliseconds kProgressRefresh{100};
constexpr int kProgressSteps = 100;

}  // namespace

void RunWithProgress(QWidget* dialogOwner, const WorkProgress& progress,
                     const std::function<void()>& work) {
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued, so the quit is handled inside exec() even when the work ends before the loop has
    // started.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });

  std::unique_ptr<QProgressDialog> dialog;
  QTimer refresh;
  refresh.setInterval(kProgressRefresh);
  // The dialog exists by then, as this timer is started only after showDialog has made it.
  QObject::connect(&refresh, &QTimer::timeout, [&] {
    dialog->setValue(static_cast<int>(std::lround(progress.shareDone() * kProgressSteps)));
  });
  QTimer showDialog;
  showDialog.setSingleShot(true);
  QObject::connect(&showDialog, &QTimer::timeout, [&] {
    dialog = std::make_unique<QProgressDialog>(progress.label, FromUtf8(rules::kCancelWorkButton),
                                               0, kProgressSteps, dialogOwner);
    dialog->setWindowTitle(dialogOwner != nullptr ? dialogOwner->windowTitle() : QString());
    // Otherwise reaching 100, which a share of 0.996 already rounds to, would hide the dialog
    // while work still runs.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    QObject::connect(dialog.get(), &QProgressDialog::canceled, [&] { progress.cancel(); });
    dialog->show();
    refresh.start();
  });
  showDialog.start(progress.delay);

  loop.exec();
  // The loop also ends when the application quits; the work then stops soon
  // (once it is done, asking changes nothing).
  progress.cancel();
  // Once joined, the worker no longer touches failure or loop, so both can be read and destroyed.
  worker.join();
  refresh.stop();
  dialog.reset();
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace mosaiku::ui

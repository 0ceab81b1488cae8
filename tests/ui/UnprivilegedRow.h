#pragma once

#include <QString>
#include <QStringList>
#include <QTest>

#include "ProgramRun.h"
#include "UiTestProgram.h"

namespace mosaiku::ui::testing_support {

// Root reads and writes anything, so where the suite runs as root a row about
// permissions runs again in a child process as the unprivileged user, where
// the permission applies. Fails unless that run passed the row.
inline void RunThisRowUnprivileged() {
  const QString row = QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('(') +
                      QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char(')');
  const mosaiku::testing_support::ProgramRun run =
      mosaiku::testing_support::RunThisProgramUnprivileged(
          {RunningUiTest(), QStringLiteral("%1:%2")
                                .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                     QString::fromLatin1(QTest::currentDataTag()))
                                .toStdString()});
  const QString output = QString::fromStdString(run.out + run.err);
  bool passed = false;
  for (const QString& line : output.split(QLatin1Char('\n'))) {
    passed = passed || (line.startsWith(QStringLiteral("PASS   : ")) && line.endsWith(row));
  }
  QVERIFY2(run.status == 0 && passed, qPrintable(output));
}

}  // namespace mosaiku::ui::testing_support

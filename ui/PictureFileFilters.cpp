#include <QStringList>

#include "Platform.h"
#include "Utf8Text.h"
#include "mosaiku/rules/FileFilters.h"

namespace mosaiku::ui {
namespace {

// "*.[jJ][pP][gG]" for "jpg": a pattern that ignores case even where the
// dialog's own matching does not.
QString AnyCaseEnding(const QString& ending) {
  QString pattern = QStringLiteral("*.");
  for (const QChar letter : ending) {
    pattern += QLatin1Char('[') + letter.toLower() + letter.toUpper() + QLatin1Char(']');
  }
  return pattern;
}

// The filter's endings as patterns, or "*" for the filter without endings.
QString AnyCasePatterns(const std::vector<std::string>& endings) {
  if (endings.empty()) {
    return QStringLiteral("*");
  }
  QStringList patterns;
  for (const std::string& ending : endings) {
    patterns << AnyCaseEnding(FromUtf8(ending));
  }
  return patterns.join(QLatin1Char(' '));
}

}  // namespace

QList<FileFilter> PictureFileFilters(const std::vector<rules::FileFilter>& filters) {
  QList<FileFilter> dialogFilters;
  for (const rules::FileFilter& filter : filters) {
    dialogFilters.push_back({FromUtf8(filter.Text), AnyCasePatterns(filter.Endings)});
  }
  return dialogFilters;
}

QList<FileFilter> PictureFileFilters() {
  return PictureFileFilters(rules::PictureFileFilters());
}

}  // namespace mosaiku::ui

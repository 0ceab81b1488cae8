#include <QStringList>

#include "Platform.h"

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

QString AnyCaseEndings(const QStringList& endings) {
  QStringList patterns;
  for (const QString& ending : endings) {
    patterns << AnyCaseEnding(ending);
  }
  return patterns.join(QLatin1Char(' '));
}

}  // namespace

QList<FileFilter> PictureFileFilters() {
  return {
      {QStringLiteral("jpeg( *.jpg)"),
       AnyCaseEndings({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"),
                       QStringLiteral("jfif")})},
      {QStringLiteral("png( *.png)"), AnyCaseEndings({QStringLiteral("png")})},
      {QStringLiteral("webp( *.webp)"), AnyCaseEndings({QStringLiteral("webp")})},
      // HEIF's pictures under the name phones give them; AVIF is HEIF coded with AV1.
      {QStringLiteral("heic( *.heic)"),
       AnyCaseEndings({QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("hif"),
                       QStringLiteral("avif")})},
      {QStringLiteral("All files (*)"), QStringLiteral("*")},
  };
}

}  // namespace mosaiku::ui

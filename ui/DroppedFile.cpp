/*
 * Accepts a drop only when it is exactly one local file, and returns its path with native
 * separators; other drops give nullopt.
 */
#include "DroppedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "PathText.h"

namespace mosaiku::ui {

std::optional<QString> DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) {
    return std::nullopt;
  }
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) {
    return std::nullopt;
  }
  // The URL's percent-encoded bytes are the name's own, UTF-8 or not.
  const QString path = FromNativeName(
      QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1())
          .toStdString());
  // With an error code the check does not throw: a path that cannot be examined counts as no
  // folder and is returned.
  std::error_code error;
  if (path.isEmpty() || std::filesystem::is_directory(ToPath(path), error)) {
    return std::nullopt;
  }
  return QDir::toNativeSeparators(path);
}

}  // namespace mosaiku::ui

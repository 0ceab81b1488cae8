/*
 * Reads the JPEG embedded in the Qt resources and decodes it, throwing Error when it cannot be
 * opened.
 */
#include "StartupPicture.h"

#include <QFile>
#include <span>

#include "mosaiku/core/Error.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku::ui {

Picture DecodeStartupPicture(int displayDepth) {
  QFile file(QStringLiteral(":/mosaiku/startup.jpg"));
  if (!file.open(QIODevice::ReadOnly)) {
    throw Error("The start-up picture is missing from the program");
  }
  const QByteArray bytes = file.readAll();
  // The span borrows the array's memory, so `bytes` must live until decoding returns.
  return DecodeJpeg(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                              static_cast<std::size_t>(bytes.size())),
                    displayDepth);
}

}  // namespace mosaiku::ui

/*
 * Carries file names between raw bytes and UTF-16 text without loss, and finds the real file
 * behind a name that was decoded with losses. FromNativeName and ToNativeName are inverses for
 * names read from disk, and this rests on both using the same range of lone surrogates for stray
 * bytes. WithNativeNames builds on them, comparing folder entries in their shown form and keeping
 * the lossless one.
 */
#include "PathText.h"

#include <QDir>
#include <QStringList>
#include <system_error>

namespace mosaiku::ui {
namespace {

// An escaped byte is this base plus the byte, so E9 becomes U+DCE9. ASCII bytes are valid by
// themselves and never escaped, which leaves the range U+DC80 to U+DCFF.
constexpr char16_t kEscapedByteBase = 0xDC00;

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0.
std::size_t ValidSequenceLength(std::string_view bytes) {
  // Reads the first byte unchecked, so the caller must not pass an empty view.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t minimum = 0;
  char32_t codePoint = 0;
  if (lead < 0x80) {
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) {
      return 0;
    }
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // Overlong forms fail the minimum: C0 AF gives 2F, below 80. Encoded surrogates must fail too,
  // because ED B2 80 would decode to U+DC80 and come back as the single byte 80.
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  return codePoint >= minimum && codePoint <= 0x10FFFF && !surrogate ? length : 0;
}

bool IsEscapedByte(char16_t unit) {
  return unit >= kEscapedByteBase + 0x80 && unit <= kEscapedByteBase + 0xFF;
}

}  // namespace

QString ShownName(const QString& text) {
  QString shown = text;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    // U+1F480 is the pair D83D DC80, whose second half looks just like an escaped byte; only the
    // high surrogate before it tells them apart.
    const bool paired = i > 0 && shown[i - 1].isHighSurrogate();
    if (IsEscapedByte(shown[i].unicode()) && !paired) {
      shown[i] = QChar::ReplacementCharacter;
    }
  }
  return shown;
}

QString FromNativeName(std::string_view bytes) {
  QString text;
  while (!bytes.empty()) {
    const std::size_t length = ValidSequenceLength(bytes);
    if (length == 0) {
      text += QChar(static_cast<char16_t>(kEscapedByteBase + static_cast<unsigned char>(bytes[0])));
      // Only one byte is dropped, so a valid sequence starting right after a bad lead byte is
      // still found.
      bytes.remove_prefix(1);
    } else {
      text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(length));
      bytes.remove_prefix(length);
    }
  }
  return text;
}

std::string ToNativeName(const QString& text) {
  std::string bytes;
  qsizetype start = 0;
  const auto flush = [&](qsizetype end) {
    // Encodes the whole run since the last escaped byte at once, which keeps surrogate pairs
    // together.
    bytes += QStringView(text).mid(start, end - start).toUtf8().toStdString();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    // A low surrogate that follows a high one is half of a real character.
    const bool paired = i > 0 && text[i - 1].isHighSurrogate();
    if (IsEscapedByte(unit) && !paired) {
      flush(i);
      bytes += static_cast<char>(unit - kEscapedByteBase);
      start = i + 1;
    }
  }
  flush(text.size());
  return bytes;
}

QString WithNativeNames(const QString& path) {
  if (!path.contains(QChar::ReplacementCharacter) || std::filesystem::exists(ToPath(path))) {
    return path;
  }
  const QStringList names = path.split(QLatin1Char('/'));
  QString resolved = names.front();  // empty for an absolute path
  for (qsizetype i = 1; i < names.size(); ++i) {
    // The part before this name is already resolved, so the lookup happens in the real folder even
    // when several names in the path were damaged.
    QString next = resolved + QLatin1Char('/') + names[i];
    std::error_code error;
    if (names[i].contains(QChar::ReplacementCharacter) &&
        !std::filesystem::exists(ToPath(next), error)) {
      QStringList matches;
      const QString folder = resolved.isEmpty() ? QStringLiteral("/") : resolved;
      // A folder that cannot be opened yields no entries here, and the path is then returned as it
      // came.
      for (const auto& entry : std::filesystem::directory_iterator(ToPath(folder), error)) {
        const QString name = FromNativeName(entry.path().filename().native());
        if (ShownName(name) == names[i]) {
          matches << name;
        }
      }
      // Two names such as "caf\xE9" and "caf\xE8" are shown alike, so with more than one match
      // there is no telling which was meant.
      if (matches.size() != 1) {
        return path;
      }
      next = resolved + QLatin1Char('/') + matches.front();
    }
    resolved = next;
  }
  return resolved;
}

}  // namespace mosaiku::ui

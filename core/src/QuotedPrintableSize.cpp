#include "QuotedPrintableSize.h"

namespace mosaiku {
namespace {

constexpr std::size_t kLongestLine = 76;  // a soft break's '=' included
constexpr std::uint64_t kLineEndBytes = 2;

bool StandsForItself(unsigned char byte) {
  return byte == '\t' || (byte >= ' ' && byte <= '~' && byte != '=');
}

}  // namespace

void QuotedPrintableSize::Write(std::string_view bytes) {
  sink_.Write(bytes);
  for (const char byte : bytes) {
    Take(byte);
  }
}

void QuotedPrintableSize::Take(char byte) {
  const bool lineFeedOfCrLf = byte == '\n' && afterCarriageReturn_;
  afterCarriageReturn_ = byte == '\r';
  if (byte == '\r' || byte == '\n') {
    if (!lineFeedOfCrLf) {
      EndLine();
    }
    return;
  }
  line_ += StandsForItself(static_cast<unsigned char>(byte)) ? "x" : "=XX";
  // A piece is cut once more than a whole line's worth follows it: 75
  // characters and a soft '='. Where that would split an escape, the piece
  // ends at the escape, whose own '=' serves as the soft break and starts
  // the next piece again.
  while (line_.size() > kLongestLine) {
    std::size_t taken = kLongestLine - 1;
    if (line_[kLongestLine - 3] == '=') {
      taken = kLongestLine - 3;
    } else if (line_[kLongestLine - 2] == '=') {
      taken = kLongestLine - 2;
    }
    counted_ += taken + 1 + kLineEndBytes;
    line_.erase(0, taken);
  }
}

void QuotedPrintableSize::EndLine() {
  counted_ += line_.size() + kLineEndBytes;
  line_.clear();
}

}  // namespace mosaiku

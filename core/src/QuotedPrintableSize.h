#pragma once

#include <cstdint>
#include <string>

#include "mosaiku/core/ByteSink.h"

namespace mosaiku {

// Passes bytes on to a sink and counts how many a mail program sends for them
// in quoted-printable form (RFC 2045), which is what a mail client's size
// limit sees: '=' and every byte outside printable ASCII become "=XX", and
// lines are broken with a soft "=" so that none passes 76 characters. The
// breaks are made greedily, never inside an "=XX", as Python's email package
// makes them; lines end in CR LF. Text whose lines end in white space (which
// the form encodes specially) is not counted exactly; no page ends one so.
class QuotedPrintableSize final : public ByteSink {
 public:
  explicit QuotedPrintableSize(ByteSink& sink) : sink_(sink) {}

  void Write(std::string_view bytes) override;

  // What the bytes so far come to, a last line without its line end included.
  std::uint64_t Bytes() const { return counted_ + line_.size(); }

 private:
  void Take(char byte);
  void EndLine();

  ByteSink& sink_;
  std::uint64_t counted_ = 0;
  // The encoded line not yet broken: only '=' matters, where an escape starts.
  std::string line_;
  bool afterCarriageReturn_ = false;
};

}  // namespace mosaiku

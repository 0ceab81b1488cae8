#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace mosaiku {

// Where the page's bytes go. Writers hand over large blocks; a sink reports a
// failed write by throwing Error.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// For callers that hold a std::ostream (tests, string streams).
class OstreamSink final : public ByteSink {
 public:
  explicit OstreamSink(std::ostream& stream) : stream_(stream) {}
  void Write(std::string_view bytes) override;

 private:
  std::ostream& stream_;
};

// Appends the bytes to a string: for a page kept in memory (a copy of it).
class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& bytes) : bytes_(bytes) {}
  void Write(std::string_view bytes) override { bytes_.append(bytes); }

 private:
  std::string& bytes_;
};

// Takes the bytes and keeps nothing: for a page made only to be counted.
class DiscardingSink final : public ByteSink {
 public:
  void Write(std::string_view) override {}
};

}  // namespace mosaiku

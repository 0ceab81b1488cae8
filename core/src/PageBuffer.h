#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "mosaiku/core/ByteSink.h"

namespace mosaiku {

// A fixed formatting buffer in front of a sink: lines are composed in place and
// handed to the sink in large blocks, so a page of any size costs one buffer.
class PageBuffer {
 public:
  static constexpr std::size_t kCapacity = std::size_t{256} << 10;

  explicit PageBuffer(ByteSink& sink) : sink_(sink), data_(new char[kCapacity]) {}
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  // Room for `size` bytes at the end of the buffer; at most kCapacity.
  char* Reserve(std::size_t size) {
    if (used_ + size > kCapacity) {
      Flush();
    }
    return data_.get() + used_;
  }
  void Commit(std::size_t size) { used_ += size; }

  void AppendLine(std::string_view text) {
    char* out = Reserve(text.size() + 2);
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\r';
    out[text.size() + 1] = '\n';
    Commit(text.size() + 2);
  }

  void Flush() {
    if (used_ > 0) {
      sink_.Write({data_.get(), used_});
      used_ = 0;
    }
  }

 private:
  ByteSink& sink_;
  std::unique_ptr<char[]> data_;
  std::size_t used_ = 0;
};

}  // namespace mosaiku

/*
 * Hands out blocks of bytes without throwing, and frees each in the way it was obtained. On Linux,
 * requests of at least one huge page are mapped anonymously and aligned; smaller ones, and those
 * on other platforms, come from the array form of new. A non-null mapping_ tells Release which of
 * the two applies, so it must travel with data_ through every move.
 */
#include "mosaiku/core/LargeBuffer.h"

#include <algorithm>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace mosaiku {
namespace {

#ifdef __linux__
constexpr std::size_t kHugePage = std::size_t{2} << 20;
#endif

}  // namespace

LargeBuffer LargeBuffer::TryAllocate(std::size_t size) noexcept {
  return Allocate(size, false);
}

LargeBuffer LargeBuffer::TryAllocateZeroed(std::size_t size) noexcept {
  return Allocate(size, true);
}

LargeBuffer LargeBuffer::Allocate(std::size_t size, bool zeroed) noexcept {
  LargeBuffer buffer;
  buffer.size_ = size;
#ifdef __linux__
  if (size >= kHugePage) {
    // Whole huge pages, and one more so the block can start on a huge-page
    // boundary: a tail in small pages would be filled page by page again.
    const std::size_t hugeSize = (size + kHugePage - 1) & ~(kHugePage - 1);
    // For 3 MiB, hugeSize is 4 MiB and the mapping 6 MiB; aligning skips less than 2 MiB, so the
    // block still ends inside it.
    const std::size_t mappingSize = hugeSize + kHugePage;
    void* mapping =
        mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
      return {};
    }
    const auto address = reinterpret_cast<std::uintptr_t>(mapping);
    auto* aligned = reinterpret_cast<std::uint8_t*>((address + kHugePage - 1) & ~(kHugePage - 1));
    madvise(aligned, hugeSize, MADV_HUGEPAGE);  // only advice: without it we get small pages
    buffer.data_ = aligned;                     // a new anonymous mapping reads as zeros already
    // munmap needs the original start and length, which aligned no longer tells.
    buffer.mapping_ = mapping;
    buffer.mappingSize_ = mappingSize;
    return buffer;
  }
#endif
  // A size of zero still takes one byte, while size_ stays 0.
  const std::size_t allocated = std::max<std::size_t>(size, 1);
  buffer.data_ = zeroed ? new (std::nothrow) std::uint8_t[allocated]()
                        : new (std::nothrow) std::uint8_t[allocated];
  if (!buffer.data_) {
    // A fresh object, because `buffer` already carries the requested size.
    return {};
  }
  return buffer;
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mappingSize_(std::exchange(other.mappingSize_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  // Moving onto itself would otherwise free the block and lose it.
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mappingSize_ = std::exchange(other.mappingSize_, 0);
  }
  return *this;
}

LargeBuffer::~LargeBuffer() {
  Release();
}

void LargeBuffer::shrink(std::size_t size) noexcept {
  // Only the reported size drops; mappingSize_ is untouched, so Release still unmaps everything.
  size_ = std::min(size, size_);
}

void LargeBuffer::Release() noexcept {
#ifdef __linux__
  // Here data_ points into the mapping and must not reach delete[].
  if (mapping_) {
    munmap(mapping_, mappingSize_);
    mapping_ = nullptr;
    data_ = nullptr;
    return;
  }
#endif
  delete[] data_;
  data_ = nullptr;
}

}  // namespace mosaiku

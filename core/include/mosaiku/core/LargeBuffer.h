#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace mosaiku {

// An uninitialised block of bytes for pixel stores and whole files. Where the
// system allows, blocks of megabytes are backed by huge pages: filling tens of
// megabytes page by page costs more than decoding them, most of all on a
// virtual machine.
class LargeBuffer {
 public:
  LargeBuffer() = default;
  // An empty buffer (data() null) when `size` bytes cannot be had.
  static LargeBuffer TryAllocate(std::size_t size) noexcept;
  // The same, with every byte zero.
  static LargeBuffer TryAllocateZeroed(std::size_t size) noexcept;

  LargeBuffer(LargeBuffer&& other) noexcept;
  LargeBuffer& operator=(LargeBuffer&& other) noexcept;
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;
  ~LargeBuffer();

  std::uint8_t* data() noexcept { return data_; }
  const std::uint8_t* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  // Forgets the bytes past `size` (the buffer keeps its memory).
  void shrink(std::size_t size) noexcept;
  operator std::span<const std::uint8_t>() const noexcept { return {data_, size_}; }

 private:
  static LargeBuffer Allocate(std::size_t size, bool zeroed) noexcept;
  void Release() noexcept;

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;  // the whole mapping when the block came from mmap
  std::size_t mappingSize_ = 0;
};

}  // namespace mosaiku

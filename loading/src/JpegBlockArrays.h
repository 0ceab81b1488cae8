#pragma once

#include <cstdio>
#include <memory>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace mosaiku {

// Keeps the coefficient arrays of a progressive JPEG (tens of megabytes for a
// phone photo) in huge-page memory. libjpeg mallocs them, and on a virtual
// machine filling them page by page costs a quarter of the whole decode.
//
// It stands in front of libjpeg's memory manager for the whole-picture block
// arrays only; every other request still goes to libjpeg's own manager. Install
// it right after jpeg_create_decompress; it must outlive the decompressor, and
// it takes the decompressor's client_data.
class JpegBlockArrays {
 public:
  JpegBlockArrays();
  JpegBlockArrays(const JpegBlockArrays&) = delete;
  JpegBlockArrays& operator=(const JpegBlockArrays&) = delete;
  ~JpegBlockArrays();

  void InstallIn(j_decompress_ptr info);

  struct Arrays;

 private:
  std::unique_ptr<Arrays> arrays_;
};

}  // namespace mosaiku

/*
 * Builds a JPEG entirely in memory with libjpeg and can then save it to disk. MakeSyntheticPhoto
 * computes one row at a time into a reused buffer and feeds it to the compressor, so the raw
 * picture is never held whole. WriteSyntheticPhoto stores those same bytes unchanged.
 */
#include "SyntheticPhoto.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace mosaiku::bench {

// A smooth picture with some texture, compressed at a photo-like quality.
std::vector<std::uint8_t> MakeSyntheticPhoto(int width, int height) {
  std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(width));
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  // The fixed seed repeats the same noise on every call, so equal sizes give equal pictures on one
  // C library.
  std::srand(7);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      const int noise = std::rand() % 24;
      // Red stays within 28 to 251 and green within 5 to 228, so neither wraps; blue does in large
      // pictures, as 9998 / 32 is already 312.
      row[3 * x] = static_cast<std::uint8_t>(128 + 100 * std::sin(x * 0.01) + noise);
      row[3 * x + 1] = static_cast<std::uint8_t>(128 + 100 * std::cos(y * 0.013) - noise);
      row[3 * x + 2] = static_cast<std::uint8_t>((x + y) / 32 + noise);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // The buffer and size are final only after jpeg_finish_compress; libjpeg allocated the memory,
  // so it is copied, then freed here.
  std::vector<std::uint8_t> jpeg(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&info);
  return jpeg;
}

void WriteSyntheticPhoto(const std::filesystem::path& file, int width, int height) {
  const std::vector<std::uint8_t> jpeg = MakeSyntheticPhoto(width, height);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
}

}  // namespace mosaiku::bench

/*
 * Brings pictures from two sources, the loader's Picture and binary PNM bytes, into one plain RGB
 * layout and compares them. RgbOf and ParsePnm both fill rows from the top with three bytes a
 * pixel and no padding, which lets Difference walk two images with one index. Its result is text,
 * so a test that expects an empty string prints the first mismatch when it fails.
 */
#include "RgbImage.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace mosaiku::testing_support {
namespace {

// Reads the header's numbers, skipping blanks and "#" comments between them.
class PnmHeaderReader {
 public:
  // Keeps a reference, so the bytes must outlive the reader.
  explicit PnmHeaderReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  // Each call continues where the last one stopped, so the order of calls decides which number is
  // which.
  int Number() {
    SkipBlanksAndComments();
    int value = 0;
    bool any = false;
    while (at_ < bytes_.size() && std::isdigit(bytes_[at_])) {
      value = value * 10 + (bytes_[at_++] - '0');
      any = true;
    }
    // Tells a missing number, as in a header cut short, from a real 0.
    if (!any) {
      throw std::runtime_error("PNM header: number expected");
    }
    return value;
  }

  // Exactly one blank separates the header from the pixels.
  std::size_t DataStart() const { return at_ + 1; }

 private:
  void SkipBlanksAndComments() {
    while (at_ < bytes_.size()) {
      if (bytes_[at_] == '#') {
        // Stops at the newline ending the comment; the outer loop then skips it as a blank.
        while (at_ < bytes_.size() && bytes_[at_] != '\n') {
          ++at_;
        }
      } else if (std::isspace(bytes_[at_])) {
        ++at_;
      } else {
        return;
      }
    }
  }

  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 2;  // after the magic
};

}  // namespace

// Reading through Pixel() leaves row padding and the stored format out of the comparison.
RgbImage RgbOf(const Picture& picture) {
  RgbImage image{picture.Width(), picture.Height(), {}};
  image.rgb.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const TColor color = picture.Pixel(x, y);
      image.rgb.insert(image.rgb.end(), {RedOf(color), GreenOf(color), BlueOf(color)});
    }
  }
  return image;
}

RgbImage ParsePnm(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) {
    throw std::runtime_error("not a binary PGM or PPM");
  }
  const bool grey = bytes[1] == '5';
  PnmHeaderReader header(bytes);
  RgbImage image;
  image.width = header.Number();
  image.height = header.Number();
  // This must be the third number read: DataStart() is right only once the maximum has been
  // consumed.
  if (header.Number() != 255) {
    throw std::runtime_error("PNM with a maximum other than 255");
  }
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  const std::size_t start = header.DataStart();
  // Guards the reads below: a grey picture of 4 x 2 needs 8 bytes after the header, a coloured one
  // 24.
  if (bytes.size() < start + pixels * (grey ? 1 : 3)) {
    throw std::runtime_error("PNM shorter than its header says");
  }
  if (grey) {
    for (std::size_t i = 0; i < pixels; ++i) {
      image.rgb.insert(image.rgb.end(), 3, bytes[start + i]);
    }
  } else {
    image.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                     bytes.begin() + static_cast<std::ptrdiff_t>(start + 3 * pixels));
  }
  return image;
}

std::string Difference(const RgbImage& actual, const RgbImage& expected, int tolerance) {
  // Sizes come first because the loop indexes both images by the same pixel number; each rgb must
  // hold width * height * 3 bytes.
  if (actual.width != expected.width || actual.height != expected.height) {
    return "size " + std::to_string(actual.width) + " x " + std::to_string(actual.height) +
           ", expected " + std::to_string(expected.width) + " x " + std::to_string(expected.height);
  }
  std::string first;
  int differing = 0;
  for (std::size_t pixel = 0; pixel * 3 < actual.rgb.size(); ++pixel) {
    const std::uint8_t* a = &actual.rgb[3 * pixel];
    const std::uint8_t* e = &expected.rgb[3 * pixel];
    // The bytes are promoted to int before subtracting, so 3 - 5 is -2 and does not wrap. One
    // channel beyond the tolerance is enough to count the pixel.
    if (std::abs(a[0] - e[0]) <= tolerance && std::abs(a[1] - e[1]) <= tolerance &&
        std::abs(a[2] - e[2]) <= tolerance) {
      continue;
    }
    // Only the first mismatch is described, but the loop goes on to count the rest. In an image 37
    // wide, pixel 40 is reported as (3, 1).
    if (differing++ == 0) {
      auto triple = [](const std::uint8_t* c) {
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
      };
      first = "first at (" + std::to_string(pixel % actual.width) + ", " +
              std::to_string(pixel / actual.width) + "): " + triple(a) + ", expected " + triple(e);
    }
  }
  return differing == 0 ? std::string() : std::to_string(differing) + " pixels differ, " + first;
}

}  // namespace mosaiku::testing_support

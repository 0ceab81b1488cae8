#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace mosaiku::testing_support {

// One frame of a GIF made with giflib's encoder: its rectangle on the screen,
// palette indices for its pixels, and its graphic control block.
struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int localColours = 0;  // a local palette of this many colours (a power of 2); 0: the global one
  bool interlaced = false;
  int transparentIndex = -1;  // -1: none
  int disposal = 0;           // 0 unspecified, 1 none, 2 background, 3 previous
  int seed = 0;               // varies the pixels and the local palette
  bool controlBlock = true;   // a graphic control block before the frame
};

struct GifFixture {
  std::string name;
  int width = 37;
  int height = 29;
  int globalColours = 16;  // 0: no global palette
  int background = 0;
  std::vector<GifFrame> frames;
};

// Busy indices: every colour of the frame's palette occurs, the transparent
// one among them, in patches that differ from frame to frame.
std::vector<std::uint8_t> MakeGif(const GifFixture& fixture);
inline void PrintTo(const GifFixture& fixture, std::ostream* out) {
  *out << fixture.name;
}

}  // namespace mosaiku::testing_support

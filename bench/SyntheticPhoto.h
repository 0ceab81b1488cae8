#pragma once

#include <cstdint>
#include <vector>

namespace mosaiku::bench {

// A photo-sized JPEG made in memory: smooth gradients with noise, baseline
// 4:2:0 at quality 90, so the decode costs what a camera photo costs.
std::vector<std::uint8_t> MakeSyntheticPhoto(int width, int height);

}  // namespace mosaiku::bench

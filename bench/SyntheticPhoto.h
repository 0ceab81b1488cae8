#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace mosaiku::bench {

// A photo-sized JPEG made in memory: smooth gradients with noise, baseline
// 4:2:0 at quality 90, so the decode costs what a camera photo costs.
std::vector<std::uint8_t> MakeSyntheticPhoto(int width, int height);

// The same photo written to `file`, for the benchmarks that load from disk.
void WriteSyntheticPhoto(const std::filesystem::path& file, int width, int height);

}  // namespace mosaiku::bench

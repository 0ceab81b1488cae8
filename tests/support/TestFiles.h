#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mosaiku::testing_support {

// The whole file as bytes; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);

// Makes or replaces the file with these bytes.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The lines of a program's output, sorted: a batch reports its photos in the
// order they end, which varies from run to run.
std::vector<std::string> SortedLines(const std::string& text);

}  // namespace mosaiku::testing_support

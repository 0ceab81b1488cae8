// Two converters given the same photos and settings: the other converter
// (under wine, under node) must write what this build's converter writes.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ComparedPhotos.h"
#include "ProgramRun.h"

namespace mosaiku::testing_support {

// A folder in the temporary folder holding the photos under photos/; removed
// with everything in it when it goes.
class PhotoFolder {
 public:
  PhotoFolder(const std::string& name, const std::vector<Photo>& photos);
  ~PhotoFolder();
  PhotoFolder(const PhotoFolder&) = delete;
  PhotoFolder& operator=(const PhotoFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The photos' names as the converters are given them, from path().
  const std::vector<std::string>& photos() const { return photos_; }

 private:
  std::filesystem::path path_;
  std::vector<std::string> photos_;
};

// The converter compared with this build's, its name and how it is run with
// arguments in a folder.
struct OtherConverter {
  std::string name;
  std::function<ProgramRun(const std::vector<std::string>&, const std::filesystem::path&)> run;
};

// Converts every photo with `settings` by both converters into a folder each:
// every file this build's converter wrote, the other wrote the same, both
// said the same and ended alike. `refusedByBoth` photos are refused (where
// none is, both must succeed); every other photo has its page.
void ExpectSameFiles(const PhotoFolder& folder, const OtherConverter& other,
                     const std::vector<std::string>& settings, int refusedByBoth);

}  // namespace mosaiku::testing_support

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "JpegFixtures.h"
#include "mosaiku/cli/Conversion.h"

namespace mosaiku::cli {
namespace {

namespace fs = std::filesystem;

class ConversionProgress : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("mosaiku-conversion-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Jpeg(int width, int height) {
    const fs::path path = folder_ / (std::to_string(width) + "x" + std::to_string(height) + ".jpg");
    const auto bytes = testing_support::MakeFlatGreyJpeg(width, height, 90);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  fs::path folder_;
};

TEST_F(ConversionProgress, ShownForALargePageAndWipedAtTheEnd) {
  ConvertRequest request{.input = Jpeg(2100, 2000).string(), .output = "/dev/null", .table = {}};
  std::ostringstream errors;

  EXPECT_EQ(Convert(request, errors, true), kExitWritten);

  EXPECT_TRUE(errors.str().starts_with("\rmosaiku-convert: writing the page 0%")) << errors.str();
  EXPECT_TRUE(errors.str().ends_with(std::string(36, ' ') + "\r")) << errors.str();
}

TEST_F(ConversionProgress, NotShownForASmallPageOrWhenNotAsked) {
  std::ostringstream errors;
  EXPECT_EQ(
      Convert({.input = Jpeg(300, 200).string(), .output = "/dev/null", .table = {}}, errors, true),
      kExitWritten);
  // The same large page as above, with the line turned off (--quiet or no terminal).
  EXPECT_EQ(Convert({.input = Jpeg(2100, 2000).string(), .output = "/dev/null", .table = {}},
                    errors, false),
            kExitWritten);
  EXPECT_EQ(errors.str(), "");
}

}  // namespace
}  // namespace mosaiku::cli

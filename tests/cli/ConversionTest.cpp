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

  // A request for the photo of that size, its page thrown away.
  ConvertRequest ToNowhere(int width, int height) {
    ConvertRequest request;
    request.inputs = {Jpeg(width, height).string()};
    request.output = "/dev/null";
    return request;
  }

  fs::path folder_;
};

TEST_F(ConversionProgress, ShownForALargePageAndWipedAtTheEnd) {
  ConvertRequest request = ToNowhere(2100, 2000);
  std::ostringstream errors;

  EXPECT_EQ(Convert(request, errors, true), kExitWritten);

  EXPECT_TRUE(errors.str().starts_with("\rmosaiku-convert: writing the page 0%")) << errors.str();
  EXPECT_TRUE(errors.str().ends_with(std::string(36, ' ') + "\r")) << errors.str();
}

TEST_F(ConversionProgress, NotShownForASmallPageOrWhenNotAsked) {
  std::ostringstream errors;
  EXPECT_EQ(Convert(ToNowhere(300, 200), errors, true), kExitWritten);
  // The same large page as above, with the line turned off (--quiet or no terminal).
  EXPECT_EQ(Convert(ToNowhere(2100, 2000), errors, false), kExitWritten);
  EXPECT_EQ(errors.str(), "");
}

// 2400 x 2300 at cell size 1 is a page of 204 MB.
TEST_F(ConversionProgress, ALargePageIsAnnouncedOnceUnlessQuiet) {
  const std::string notice =
      "mosaiku-convert: the page will be 204 MB; cell size 2 gives a page 4 times smaller (51 "
      "MB).\n";
  ConvertRequest request = ToNowhere(2400, 2300);
  std::ostringstream errors;
  EXPECT_EQ(Convert(request, errors, false), kExitWritten);
  EXPECT_EQ(errors.str(), notice);

  // On a terminal the notice stands on its own line, before the progress line starts.
  errors.str("");
  EXPECT_EQ(Convert(request, errors, true), kExitWritten);
  EXPECT_TRUE(errors.str().starts_with(notice + "\rmosaiku-convert: writing the page 0%"))
      << errors.str();
  EXPECT_EQ(errors.str().find(notice, 1), std::string::npos);

  request.quiet = true;
  errors.str("");
  EXPECT_EQ(Convert(request, errors, false), kExitWritten);
  EXPECT_EQ(errors.str(), "");
}

}  // namespace
}  // namespace mosaiku::cli

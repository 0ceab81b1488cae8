// One export of a window's page: the page of today or the light page, as
// core's writers give them, and a stop that leaves the previous page.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "mosaiku/core/ByteSink.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/rules/PageWriting.h"

namespace mosaiku::rules {
namespace {

// 39 x 41 pixels of flat bands, so the light page merges a good deal.
Picture Bands() {
  Picture picture = Picture::CreateRgb(39, 41);
  for (int y = 0; y < picture.Height(); ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) {
      row[3 * x] = static_cast<std::uint8_t>(y / 7 * 40);
      row[3 * x + 1] = static_cast<std::uint8_t>(x / 9 * 50);
      row[3 * x + 2] = 90;
    }
  }
  return picture;
}

class PageWritingTest : public testing::Test {
 protected:
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      (std::string("mosaiku-") + testing::UnitTest::GetInstance()->current_test_info()->name());
  const std::filesystem::path page = folder / "Photo.html";
  const Picture picture = Bands();
  const TableSettings settings{.CellSize = 3, .Spacing = 1, .Padding = 2};

  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(PageWritingTest, WritesTodaysPageOrTheLightPageAsCoreWritesThem) {
  for (const std::optional<double> tolerance : {std::optional<double>{}, std::optional{2.3}}) {
    SCOPED_TRACE(tolerance ? "light page" : "today's page");
    std::vector<int> rowsSeen;
    PageWriting writing(picture, settings, tolerance, page,
                        [&](int rowsWritten) { rowsSeen.push_back(rowsWritten); });
    ASSERT_TRUE(writing.Write());

    std::ostringstream expected;
    OstreamSink sink(expected);
    PageFacts facts = FactsOfPage(picture.Width(), picture.Height(), settings);
    if (tolerance) {
      const LightPageCount count = WriteLightPage(picture, {settings, *tolerance}, sink);
      facts = FactsOfLightPage(picture.Width(), picture.Height(), settings, count);
    } else {
      WriteHtmlTable(picture, settings, sink);
    }
    EXPECT_EQ(testing_support::ReadAll(page), expected.str());
    EXPECT_EQ(writing.Written().cells, facts.cells);
    EXPECT_EQ(writing.Written().bytes, expected.str().size());
    EXPECT_DOUBLE_EQ(writing.ShareWritten(), 1.0);
    ASSERT_FALSE(rowsSeen.empty());
    EXPECT_EQ(rowsSeen.back(), 14);  // 41 rows of pixels at cell size 3
  }
}

TEST_F(PageWritingTest, AStopLeavesThePreviousPageAsItWas) {
  testing_support::WriteFile(page, std::string_view("the previous page"));
  std::optional<PageWriting> writing;
  // Asked midway, from the writer's own thread as a window's Cancel may be.
  writing.emplace(picture, settings, std::nullopt, page, [&](int rowsWritten) {
    if (rowsWritten == 5) {
      writing->Stop();
    }
  });
  EXPECT_FALSE(writing->Write());
  EXPECT_EQ(testing_support::ReadAll(page), "the previous page");
  EXPECT_NEAR(writing->ShareWritten(), 5.0 / 14, 1e-9);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace mosaiku::rules

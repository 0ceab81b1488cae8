#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mosaiku/rules/FileFilters.h"

namespace mosaiku::rules {
namespace {

// The JPEG filter keeps its old text but lets every JPEG ending through; the
// other formats follow, and the last entry lets every file through.
TEST(PictureFileFiltersTest, OfferTheFormatsInOrderAndEverythingLast) {
  const std::vector<FileFilter> filters = PictureFileFilters();
  ASSERT_EQ(filters.size(), 6u);
  using Endings = std::vector<std::string>;
  EXPECT_EQ(filters[0].Text, "jpeg( *.jpg)");
  EXPECT_EQ(filters[0].Endings, (Endings{"jpg", "jpeg", "jpe", "jfif"}));
  EXPECT_EQ(filters[1].Text, "png( *.png)");
  EXPECT_EQ(filters[1].Endings, Endings{"png"});
  EXPECT_EQ(filters[2].Text, "webp( *.webp)");
  EXPECT_EQ(filters[2].Endings, Endings{"webp"});
  EXPECT_EQ(filters[3].Text, "heic( *.heic)");
  EXPECT_EQ(filters[3].Endings, (Endings{"heic", "heif", "hif", "avif"}));
  EXPECT_EQ(filters[4].Text, "gif( *.gif)");
  EXPECT_EQ(filters[4].Endings, Endings{"gif"});
  EXPECT_EQ(filters[5].Text, "All files (*)");
  EXPECT_TRUE(filters[5].Endings.empty());
}

// Each window spells the endings in its own patterns: they must be bare,
// lower-case letters, or a pattern would match the wrong files.
TEST(PictureFileFiltersTest, EndingsAreLowerCaseWithoutTheirDot) {
  for (const FileFilter& filter : PictureFileFilters()) {
    for (const std::string& ending : filter.Endings) {
      EXPECT_FALSE(ending.empty()) << filter.Text;
      for (const char letter : ending) {
        EXPECT_TRUE(letter >= 'a' && letter <= 'z') << filter.Text << ": " << ending;
      }
    }
  }
}

}  // namespace
}  // namespace mosaiku::rules

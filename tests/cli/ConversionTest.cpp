#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "JpegFixtures.h"
#include "TestFiles.h"
#include "mosaiku/cli/Conversion.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/NumberText.h"

namespace mosaiku::cli {
namespace {

namespace fs = std::filesystem;

using mosaiku::testing_support::ReadAll;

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

// Quiet requests, so the large-page notice stays out of the way of the line.
TEST_F(ConversionProgress, ShownForALargePageAndWipedAtTheEnd) {
  ConvertRequest request = ToNowhere(2100, 2000);
  request.quiet = true;
  std::ostringstream errors;

  EXPECT_EQ(Convert(request, errors, true), kExitWritten);

  EXPECT_TRUE(errors.str().starts_with("\rmosaiku-convert: writing the page 0%")) << errors.str();
  EXPECT_TRUE(errors.str().ends_with(std::string(36, ' ') + "\r")) << errors.str();
}

TEST_F(ConversionProgress, NotShownForASmallPageOrWhenNotAsked) {
  std::ostringstream errors;
  EXPECT_EQ(Convert(ToNowhere(300, 200), errors, true), kExitWritten);
  // The same large page as above, with the line turned off (--quiet or no terminal).
  ConvertRequest quiet = ToNowhere(2100, 2000);
  quiet.quiet = true;
  EXPECT_EQ(Convert(quiet, errors, false), kExitWritten);
  EXPECT_EQ(errors.str(), "");
}

// A 9-megapixel photo at cell size 1: 9,216,000 cells.
TEST_F(ConversionProgress, ALargePageIsAnnouncedOnceUnlessQuiet) {
  const std::string notice =
      "mosaiku-convert: the page has 9,216,000 cells (341 MB); browsers take minutes to draw more "
      "than about 100,000: cell size 10 gives 92,160 (or --columns 384).\n";
  ConvertRequest request = ToNowhere(3840, 2400);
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

// The budget picks the smallest cell size whose page fits, and says so; a
// budget even cell size 50 cannot meet fails the photo.
TEST_F(ConversionProgress, ABudgetPicksTheSmallestCellSizeThatFits) {
  const fs::path photo = Jpeg(390, 41);
  const fs::path page = folder_ / "page.html";
  // One byte less than the page at cell size 3.
  const std::uint64_t belowCellSize3 = PageSize(390, 41, {.CellSize = 3}) - 1;
  for (const bool light : {false, true}) {
    ConvertRequest request;
    request.inputs = {photo.string()};
    request.output = page.string();
    request.light = light;
    request.maxBytes = belowCellSize3;
    std::ostringstream errors;
    ASSERT_EQ(Convert(request, errors, false), kExitWritten) << errors.str();
    const std::string written = ReadAll(page);
    // A flat grey photo's light page is a few merged cells: cell size 1 fits.
    const int cellSize = light ? 1 : 4;
    EXPECT_EQ(errors.str(), "mosaiku-convert: cell size " + std::to_string(cellSize) +
                                " is the smallest whose page fits --max-bytes " +
                                GroupedDigits(belowCellSize3) + ".\n");
    EXPECT_LE(written.size(), *request.maxBytes);
    EXPECT_NE(written.find(light ? "td{width:1px}" : "<tr height=4>"), std::string::npos);
  }

  // The light page is pointed at only where it fits: it has fewer cells, but
  // no page is 100 bytes.
  for (const auto& [maxCells, maxBytes, message] :
       {std::tuple{std::optional<std::uint64_t>(7), std::optional<std::uint64_t>(),
                   "more than --max-cells 7 allows; the light page (--light) is smaller.\n"},
        std::tuple{std::optional<std::uint64_t>(), std::optional<std::uint64_t>(100),
                   "more than --max-bytes 100 allows.\n"}}) {
    ConvertRequest tooSmall;
    tooSmall.inputs = {photo.string()};
    tooSmall.output = page.string();
    tooSmall.maxCells = maxCells;
    tooSmall.maxBytes = maxBytes;
    tooSmall.quiet = true;
    std::ostringstream errors;
    EXPECT_EQ(Convert(tooSmall, errors, false), kExitFailed);
    EXPECT_EQ(errors.str(),
              "mosaiku-convert: Even cell size 50 gives a page of 454 bytes and 8 cells, " +
                  std::string(message));
  }
}

// With the mail page a budget counts the bytes as mail sends them
// (quoted-printable, where every '=' takes three), and the notice gives both
// sizes once the page is written: a budget of exactly that size keeps the
// cell size, one byte less does not, though the file itself would still fit.
TEST_F(ConversionProgress, TheMailPagesBudgetCountsItsBytesAsMailSendsThem) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < 41; ++y) {
    for (int x = 0; x < 97; ++x) {
      rgb.insert(rgb.end(), {static_cast<std::uint8_t>(x * 37 % 256),
                             static_cast<std::uint8_t>(y * 53 % 256), 128});
    }
  }
  const fs::path photo = folder_ / "noisy.jpg";
  testing_support::WriteFile(photo, testing_support::CompressRgb(97, 41, rgb));
  const fs::path page = folder_ / "mail.html";
  const auto convert = [&](std::uint64_t maxBytes, std::string& notice) {
    ConvertRequest request;
    request.inputs = {photo.string()};
    request.output = page.string();
    request.mail = true;
    request.maxBytes = maxBytes;
    std::ostringstream errors;
    const int status = Convert(request, errors, false);
    notice = errors.str();
    return status;
  };
  std::string notice;
  ASSERT_EQ(convert(20'000, notice), kExitWritten) << notice;
  const std::uint64_t fileBytes = fs::file_size(page);
  const std::string prefix = "mosaiku-convert: cell size ";
  ASSERT_TRUE(notice.starts_with(prefix)) << notice;
  const int cellSize = std::stoi(notice.substr(prefix.size()));
  const std::string sizes =
      " is the smallest whose page fits --max-bytes 20,000: " + GroupedDigits(fileBytes) +
      " bytes, ";
  ASSERT_EQ(notice.find(sizes), prefix.size() + std::to_string(cellSize).size()) << notice;
  // "Q bytes as mail sends it and K with a quarter kept for a mail client's
  // rewriting, a table W pixels wide."
  const auto numberAt = [&](std::size_t at) {
    std::string digits = notice.substr(at, notice.find(' ', at) - at);
    std::erase(digits, ',');
    return std::stoull(digits);
  };
  const std::size_t sentAt = notice.find(sizes) + sizes.size();
  const std::uint64_t sentBytes = numberAt(sentAt);
  const std::string kept = " bytes as mail sends it and ";
  const std::size_t keptAt = notice.find(kept, sentAt);
  ASSERT_EQ(keptAt, sentAt + GroupedDigits(sentBytes).size()) << notice;
  const std::uint64_t countedBytes = numberAt(keptAt + kept.size());
  EXPECT_EQ(countedBytes, (sentBytes * 5 + 3) / 4);
  const int columns = CellCount(97, cellSize);
  EXPECT_EQ(notice.substr(keptAt + kept.size() + GroupedDigits(countedBytes).size()),
            " with a quarter kept for a mail client's rewriting, a table " +
                std::to_string(columns * cellSize) + " pixels wide.\n");
  EXPECT_GT(sentBytes, fileBytes);
  EXPECT_LE(countedBytes, 20'000u);
  EXPECT_GT(cellSize, 1);

  std::string again;
  ASSERT_EQ(convert(countedBytes, again), kExitWritten);
  EXPECT_TRUE(again.starts_with(prefix + std::to_string(cellSize) + " ")) << again;
  ASSERT_EQ(convert(countedBytes - 1, again), kExitWritten);
  EXPECT_FALSE(again.starts_with(prefix + std::to_string(cellSize) + " ")) << again;
  EXPECT_GE(countedBytes - 1, sentBytes) << "the quoted-printable size alone would fit";
}

// Without a budget the mail page's notice gives its sizes and how wide its
// table is: a reading pane shows only a part of a wide one.
TEST_F(ConversionProgress, TheMailPageSaysItsSizesAndItsWidth) {
  const fs::path photo = Jpeg(97, 41);
  const fs::path page = folder_ / "mail.html";
  ConvertRequest request;
  request.inputs = {photo.string()};
  request.output = page.string();
  request.mail = true;
  request.table = {.CellSize = 4, .Spacing = 1, .Padding = 2};
  std::ostringstream errors;
  ASSERT_EQ(Convert(request, errors, false), kExitWritten);
  const std::string start =
      "mosaiku-convert: the mail page is " + GroupedDigits(fs::file_size(page)) + " bytes, ";
  EXPECT_TRUE(errors.str().starts_with(start)) << errors.str();
  // 25 columns of 4 + 2 * 2 pixels, 26 spacings.
  EXPECT_TRUE(errors.str().ends_with(
      " with a quarter kept for a mail client's rewriting, a table 226 pixels wide.\n"))
      << errors.str();
}

// --max-width draws the cells of the cell size narrower: the page has the
// very cells of the page at that cell size (a partly covered last row white
// as there), each drawn as wide as the table allows; where even 1-pixel
// cells are too many, the cell size grows; the notice says what was chosen.
TEST_F(ConversionProgress, MaxWidthDrawsTheCellsOfTheCellSizeNarrower) {
  const fs::path photo = Jpeg(390, 41);
  const fs::path page = folder_ / "page.html";
  const auto convert = [&](std::optional<int> maxWidth, std::string& notice) {
    ConvertRequest request;
    request.inputs = {photo.string()};
    request.output = page.string();
    request.table.CellSize = 10;
    request.maxWidth = maxWidth;
    std::ostringstream errors;
    EXPECT_EQ(Convert(request, errors, false), kExitWritten);
    notice = errors.str();
    return ReadAll(page);
  };
  std::string notice;
  std::string wide = convert(std::nullopt, notice);
  const std::string narrow = convert(160, notice);
  EXPECT_EQ(notice,
            "mosaiku-convert: cell size 10, its cells drawn 4 pixels wide for --max-width 160: "
            "a table 156 pixels wide.\n");
  for (const auto& [from, to] :
       {std::pair{"<table width=390 ", "<table width=156 "},
        std::pair{"<tr height=10>", "<tr height=4>"}, std::pair{"<td width=10 ", "<td width=4 "}}) {
    for (std::size_t at = wide.find(from); at != std::string::npos; at = wide.find(from, at)) {
      wide.replace(at, std::string_view(from).size(), to);
      at += std::string_view(to).size();
    }
  }
  EXPECT_EQ(narrow, wide);

  convert(20, notice);
  EXPECT_EQ(notice,
            "mosaiku-convert: cell size 20, its cells drawn 1 pixel wide for --max-width 20: a "
            "table 20 pixels wide.\n");
  convert(7, notice);
  EXPECT_EQ(notice,
            "mosaiku-convert: even cell size 50, its cells drawn 1 pixel wide, gives a table 8 "
            "pixels wide, wider than --max-width 7 asks for.\n");
}

// --columns picks the cell size from the photo's width; when even the largest
// cell size gives too many, that one is used and the notice says so.
TEST_F(ConversionProgress, ColumnsPickTheCellSizeOfTheirPhoto) {
  const fs::path photo = Jpeg(390, 41);
  const fs::path page = folder_ / "page.html";
  std::ostringstream errors;
  for (const auto& [columns, cellSize, notice] :
       {std::tuple{39, 10, ""}, std::tuple{40, 10, ""}, std::tuple{8, 49, ""},
        std::tuple{7, 50,
                   "mosaiku-convert: even cell size 50 gives 8 columns, more than the 7 asked "
                   "for.\n"}}) {
    errors.str("");
    ConvertRequest request;
    request.inputs = {photo.string()};
    request.output = page.string();
    request.columns = columns;
    ASSERT_EQ(Convert(request, errors, false), kExitWritten);
    EXPECT_EQ(errors.str(), notice) << columns << " columns";
    EXPECT_NE(ReadAll(page).find("<tr height=" + std::to_string(cellSize) + ">"), std::string::npos)
        << columns << " columns";
  }
  errors.str("");
  ConvertRequest quiet;
  quiet.inputs = {photo.string()};
  quiet.output = page.string();
  quiet.columns = 7;
  quiet.quiet = true;
  ASSERT_EQ(Convert(quiet, errors, false), kExitWritten);
  EXPECT_EQ(errors.str(), "");
}

// Memory refused at a photo's edge is told in the words the windows use.
TEST(PhotoErrorMessage, NamesRefusedMemoryAsTheWindowsDo) {
  EXPECT_EQ(ErrorMessageOf(std::make_exception_ptr(std::bad_alloc())), "Not enough memory");
  EXPECT_EQ(ErrorLine(ErrorMessageOf(std::make_exception_ptr(std::bad_alloc()))),
            "mosaiku-convert: Not enough memory.\n");
}

}  // namespace
}  // namespace mosaiku::cli

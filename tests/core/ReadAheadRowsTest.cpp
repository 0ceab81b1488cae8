/*
 * Compares pages exported through ReadAheadRows, where a worker thread reads rows ahead of the
 * writer, with pages exported straight from the same kind of source. ScriptedRows plays the
 * decoder and FailingSink the disk; Export joins them through WriteHtmlTable and keeps the bytes
 * and the error as an Outcome. Both ways must give the same Outcome, for whole pages as well as
 * failures. Each export needs a ScriptedRows of its own, since one goes through its rows only
 * once. Its row counter is read after ReadAheadRows is destroyed and the worker joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/ReadAheadRows.h"

namespace mosaiku {
namespace {

using testing_support::DistinctRgbPicture;

// A picture handed over row by row like a decoder does: every row passes
// through one row buffer, so a reader that keeps a stale row sees it change.
// It can fail at a chosen row or at its end, as a damaged file does.
class ScriptedRows final : public RowSource {
 public:
  using Failure = std::function<void()>;

  // The picture is kept by reference and must outlive the source. row_ has its format and width
  // but a single row, the buffer that each decoded row overwrites.
  explicit ScriptedRows(const Picture& picture)
      : picture_(picture), row_(Picture::CreateLike(picture, picture.Width(), 1)) {}

  ScriptedRows& FailAtRow(int y, Failure failure) {
    failAt_ = y;
    failure_ = std::move(failure);
    return *this;
  }
  ScriptedRows& FailAtFinish(Failure failure) {
    failAtFinish_ = std::move(failure);
    return *this;
  }

  int Width() const override { return picture_.Width(); }
  int Height() const override { return picture_.Height(); }

  // The returned row is row 0 of the shared buffer, whatever y is, and its content lasts until a
  // later row is decoded.
  PictureRow Row(int y) override {
    EXPECT_GE(y, lastAsked_) << "rows are asked for top to bottom";
    lastAsked_ = y;
    DecodeThrough(y);
    return {&row_, 0};
  }

  // Decodes the rows nobody asked for as well, so a failure after the last sampled row still
  // shows, and shows before the failure set for the finish.
  void Finish() override {
    ++finishCalls_;
    DecodeThrough(Height() - 1);
    if (failAtFinish_) {
      failAtFinish_();
    }
  }

  int RowsDecoded() const { return nextRow_; }
  int FinishCalls() const { return finishCalls_; }

 private:
  // Every row up to y is "decoded", as libjpeg must.
  void DecodeThrough(int y) {
    for (; nextRow_ <= y; ++nextRow_) {
      // nextRow_ is not yet advanced here, so a failing row does not count as decoded, and asking
      // again fails again.
      if (nextRow_ == failAt_) {
        failure_();
      }
      std::memcpy(row_.Row(0), picture_.Row(nextRow_), row_.RowBytes());
    }
  }

  const Picture& picture_;
  Picture row_;
  int lastAsked_ = 0;
  int nextRow_ = 0;
  int failAt_ = -1;
  Failure failure_;
  Failure failAtFinish_;
  std::atomic<int> finishCalls_ = 0;
};

// What a sink received before the page ended, and how it ended.
struct Outcome {
  std::string bytes;
  std::string error;  // empty for a page written whole
};

// A sink that can fail after a number of bytes, as a full disk does.
class FailingSink final : public ByteSink {
 public:
  explicit FailingSink(std::size_t bytesBeforeFailure) : room_(bytesBeforeFailure) {}
  void Write(std::string_view bytes) override {
    // A write that does not fit is refused whole; the bytes compared later are therefore those of
    // the complete writes before it.
    if (bytes.size() > room_) {
      throw Error("Cannot write \"page.html\". No space left on device");
    }
    room_ -= bytes.size();
    written += bytes;
  }
  std::string written;

 private:
  std::size_t room_;
};

constexpr std::size_t kNoFailure = std::size_t(-1);

// Only the named exception type becomes an Outcome; any other leaves Export and fails the test.
template <typename Exception = Error>
Outcome Export(RowSource& rows, const TableSettings& settings, std::size_t sinkRoom = kNoFailure) {
  FailingSink sink(sinkRoom);
  try {
    WriteHtmlTable(rows, settings, sink);
  } catch (const Exception& error) {
    return {sink.written, error.what()};
  }
  return {sink.written, ""};
}

template <typename Exception = Error>
Outcome ExportOnOneThread(ScriptedRows& rows, const TableSettings& settings,
                          std::size_t sinkRoom = kNoFailure) {
  return Export<Exception>(rows, settings, sinkRoom);
}

template <typename Exception = Error>
Outcome ExportReadAhead(ScriptedRows& rows, const TableSettings& settings,
                        std::size_t sinkRoom = kNoFailure) {
  // The selection has to hold the rows WriteHtmlTable will ask for at these settings, as
  // ReadAheadRows refuses others. Its destructor runs after the Outcome is made, so the worker has
  // been joined when this returns.
  ReadAheadRows ahead(rows, RowsSampledBy(settings));
  return Export<Exception>(ahead, settings, sinkRoom);
}

void ExpectSameOutcome(const Outcome& readAhead, const Outcome& oneThread) {
  EXPECT_EQ(readAhead.error, oneThread.error);
  EXPECT_EQ(readAhead.bytes.size(), oneThread.bytes.size());
  // Compared inside EXPECT_TRUE so that a difference does not print pages of many megabytes.
  EXPECT_TRUE(readAhead.bytes == oneThread.bytes) << "the pages differ";
}

struct PageCase {
  const char* name;
  int width;
  int height;
  int cellSize;
  int spacing;
  int padding;

  friend std::ostream& operator<<(std::ostream& out, const PageCase& c) { return out << c.name; }
};

class ReadAheadPageTest : public testing::TestWithParam<PageCase> {};

TEST_P(ReadAheadPageTest, PageIsByteForByteTheOneThreadPage) {
  const PageCase& c = GetParam();
  const Picture picture = DistinctRgbPicture(c.width, c.height);
  const TableSettings settings{.CellSize = c.cellSize, .Spacing = c.spacing, .Padding = c.padding};

  ScriptedRows oneThread(picture);
  ScriptedRows readAhead(picture);
  ExpectSameOutcome(ExportReadAhead(readAhead, settings), ExportOnOneThread(oneThread, settings));
  // ReadAheadRows must pass the finish on to the source, and must not repeat it.
  EXPECT_EQ(readAhead.FinishCalls(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadAheadPageTest,
                         testing::Values(PageCase{"SinglePixel", 1, 1, 1, 0, 0},
                                         PageCase{"OddSizesCell1", 39, 41, 1, 0, 0},
                                         PageCase{"OddSizesCell7", 39, 41, 7, 2, 3},
                                         PageCase{"SmallerThanOneCell", 9, 4, 10, 0, 0},
                                         PageCase{"OneColumnManyBatches", 1, 3001, 1, 0, 0},
                                         PageCase{"WideRowsOneEachBatch", 90001, 5, 1, 0, 0},
                                         PageCase{"ManyBatchesCell1", 1203, 707, 1, 1, 1},
                                         PageCase{"ManyBatchesCell3", 1203, 707, 3, 0, 0},
                                         PageCase{"ManyBatchesCell50", 1203, 707, 50, 10, 10},
                                         PageCase{"LastRowCentreOutside", 61, 1020, 4, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadAheadRowsTest, PalettePicturesKeepTheirPalette) {
  std::vector<TColor> palette;
  for (int i = 0; i < 236; ++i) {
    palette.push_back(MakeColor(i, 255 - i, i * 3));
  }
  Picture picture = Picture::CreateIndexed(301, 203, palette);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      // Each row starts two indices further on than the one above, so a stale row would give other
      // indices; the remainder stays inside the palette of 236.
      picture.Row(y)[x] = static_cast<std::uint8_t>((x + 2 * y) % 236);
    }
  }
  ScriptedRows oneThread(picture);
  ScriptedRows readAhead(picture);
  ExpectSameOutcome(ExportReadAhead(readAhead, {.CellSize = 2}),
                    ExportOnOneThread(oneThread, {.CellSize = 2}));
}

struct FailureCase {
  const char* name;
  int failingRow;  // -1: the rows decode, the end of the file fails
  int cellSize;

  friend std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }
};

class ReadAheadFailureTest : public testing::TestWithParam<FailureCase> {};

// The page stops where the one-thread page stops, with the same bytes
// written before it and the same message.
TEST_P(ReadAheadFailureTest, SourceErrorsSurfaceWhereTheyWouldOnOneThread) {
  const FailureCase& c = GetParam();
  const Picture picture = DistinctRgbPicture(700, 900);  // about 18 MB at cell size 1
  const auto fail = [] { throw Error("JPEG error #68"); };
  const TableSettings settings{.CellSize = c.cellSize};

  ScriptedRows oneThread(picture);
  ScriptedRows readAhead(picture);
  if (c.failingRow < 0) {
    oneThread.FailAtFinish(fail);
    readAhead.FailAtFinish(fail);
  } else {
    // A failing row that the writer skips counts too: ScriptedRows decodes through it on the way
    // to the next row asked for, or in Finish.
    oneThread.FailAtRow(c.failingRow, fail);
    readAhead.FailAtRow(c.failingRow, fail);
  }
  const Outcome expected = ExportOnOneThread(oneThread, settings);
  // Makes sure the one-thread page did fail, as two whole pages would also compare equal.
  ASSERT_EQ(expected.error, "JPEG error #68");
  ExpectSameOutcome(ExportReadAhead(readAhead, settings), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReadAheadFailureTest,
    testing::Values(FailureCase{"FirstRow", 0, 1}, FailureCase{"MiddleRow", 451, 1},
                    FailureCase{"LastRow", 899, 1}, FailureCase{"RowBetweenSamples", 453, 10},
                    FailureCase{"RowAfterTheLastSample", 897, 10}, FailureCase{"EndOfFile", -1, 1},
                    FailureCase{"EndOfFileCell50", -1, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadAheadRowsTest, OtherExceptionsKeepTheirType) {
  const Picture picture = DistinctRgbPicture(50, 400);
  ScriptedRows rows(picture);
  rows.FailAtRow(300, [] { throw std::bad_alloc(); });
  ReadAheadRows ahead(rows);
  // The worker may meet the failure before row 300 is asked for; it must hold it back while the
  // 300 good rows are handed out.
  for (int y = 0; y < 300; ++y) {
    ahead.Row(y);
  }
  // bad_alloc is not an Error, so this shows that the exception itself is handed on, not just its
  // message.
  EXPECT_THROW(ahead.Row(300), std::bad_alloc);
}

class ReadAheadWriteFailureTest : public testing::TestWithParam<std::size_t> {};

// A failed write ends the export with the write's error: the worker stops
// early and is joined, whatever it was doing.
TEST_P(ReadAheadWriteFailureTest, FailedWriteStopsTheWorker) {
  const Picture picture = DistinctRgbPicture(300, 6000);  // 66 MB at cell size 1
  ScriptedRows oneThread(picture);
  ScriptedRows readAhead(picture);
  // Room for nothing, for about 3 MB or for about 31 MB, so the writer fails at once, early, or
  // near the middle of the page.
  const std::size_t room = GetParam();

  const Outcome expected = ExportOnOneThread(oneThread, {}, room);
  ASSERT_EQ(expected.error, "Cannot write \"page.html\". No space left on device");
  ExpectSameOutcome(ExportReadAhead(readAhead, {}, room), expected);
  // Stopped a few batches ahead of the writer, not at the end.
  EXPECT_LT(readAhead.RowsDecoded(), picture.Height());
  EXPECT_EQ(readAhead.FinishCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(BytesWritten, ReadAheadWriteFailureTest,
                         testing::Values(std::size_t{0}, std::size_t{3} << 20,
                                         std::size_t{30} << 20));

TEST(ReadAheadRowsTest, ReaderThatStopsEarlyLeavesNoThreadBehind) {
  const Picture picture = DistinctRgbPicture(100, 5000);
  for (int rowsRead : {0, 1, 700}) {
    ScriptedRows rows(picture);
    {
      ReadAheadRows ahead(rows);
      for (int y = 0; y < rowsRead; ++y) {
        const PictureRow row = ahead.Row(y);
        // row.y is the row's place in the picture handed out, which need not be y in the source.
        ASSERT_EQ(row.picture->Pixel(3, row.y), picture.Pixel(3, y));
      }
    }  // joined here, or the sanitizers see the source used after it is gone
    EXPECT_LT(rows.RowsDecoded(), picture.Height());
  }
}

TEST(ReadAheadRowsTest, RowsOutsideTheSelectionAreRefused) {
  const Picture picture = DistinctRgbPicture(20, 40);
  ScriptedRows rows(picture);
  // Selects rows 2, 7, 12 and so on up to 37. Row 2 may be passed over without being read; 7 = 2 +
  // 5 is in the selection, 8 is not.
  ReadAheadRows ahead(rows, {.first = 2, .step = 5});
  const PictureRow row = ahead.Row(7);
  EXPECT_EQ(row.picture->Pixel(4, row.y), picture.Pixel(4, 7));
  EXPECT_THROW(ahead.Row(8), std::logic_error);
  // A step of 0 would never get past the first row, so construction refuses it.
  EXPECT_THROW(ReadAheadRows(rows, {.first = 0, .step = 0}), std::invalid_argument);
}

}  // namespace
}  // namespace mosaiku

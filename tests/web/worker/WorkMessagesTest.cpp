// The page's orders and outcomes as bytes and back (web/src/WorkMessages.h):
// every field of every kind comes back as it went, a picture the worker holds
// is named instead of carried again, and bytes that are not a message are
// refused, never read past their end.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <variant>

#include "WorkMessages.h"
#include "mosaiku/core/LightPage.h"

namespace mosaiku {
namespace {

// Builds the 5 by 3 picture the tests send. Row bytes are known values, not whatever the
// allocation left: the RGB rows begin 0, 1, 2, then 17, 18, 19, then 34, 35, 36, so swapped rows
// or shifted bytes show up when the copy is compared.
std::shared_ptr<const Picture> Pixels(bool indexed, bool masked) {
  const TColor palette[] = {MakeColor(1, 2, 3), MakeColor(200, 100, 50)};
  Picture picture = indexed ? Picture::CreateIndexed(5, 3, palette) : Picture::CreateRgb(5, 3);
  for (int y = 0; y < 3; ++y) {
    for (std::size_t at = 0; at < picture.RowBytes(); ++at) {
      // An indexed row holds only 0 and 1, alternating, because the palette above has just two
      // entries and any higher index would have no colour.
      picture.Row(y)[at] = static_cast<std::uint8_t>(indexed ? (y + at) % 2 : 17 * y + at);
    }
  }
  if (masked) {
    // The mask has to be added before a row of it can be written. One pixel of fifteen is marked,
    // so a reader that drops the mask and one that marks everything both fail.
    picture.AddTransparencyMask();
    picture.MaskRow(1)[2] = 1;
  }
  return std::make_shared<const Picture>(std::move(picture));
}

// Compares by what a pixel shows rather than by stored bytes; the format check is what catches an
// indexed picture that came back as RGB. The ASSERT lines leave only this helper, not the test
// that called it.
void ExpectSamePicture(const Picture& made, const Picture& read) {
  ASSERT_EQ(read.Width(), made.Width());
  ASSERT_EQ(read.Height(), made.Height());
  ASSERT_EQ(read.Format(), made.Format());
  ASSERT_EQ(read.HasTransparencyMask(), made.HasTransparencyMask());
  // These loops run over the made picture's size, so they rely on the equal width and height
  // asserted above to stay inside the picture that was read.
  for (int y = 0; y < made.Height(); ++y) {
    for (int x = 0; x < made.Width(); ++x) {
      EXPECT_EQ(read.Pixel(x, y), made.Pixel(x, y)) << x << ", " << y;
      EXPECT_EQ(read.IsTransparent(x, y), made.IsTransparent(x, y)) << x << ", " << y;
    }
  }
}

// Sends an order through both sides of the exchange. The two state objects belong to the caller
// and change with each call: one records what was sent, the other what was received, so they have
// to be passed as a pair that saw the same orders in the same sequence.
form::WorkOrder RoundTrip(const form::WorkOrder& order, web::SentPictures& sent,
                          web::HeldPicture& held) {
  return web::OrderFromBytes(web::OrderBytes(order, sent), held).order;
}

TEST(WorkMessages, OrdersComeBackWithEveryField) {
  web::SentPictures sent;
  web::HeldPicture held;
  // Four pictures, indexed or RGB and with or without a mask, each newly made, so each travels
  // with its pixels.
  for (const bool indexed : {false, true}) {
    for (const bool masked : {false, true}) {
      const auto picture = Pixels(indexed, masked);
      const auto exported = std::get<form::ExportOrder>(
          RoundTrip(form::ExportOrder{.picture = picture,
                                      .settings = {.CellSize = 7, .Spacing = 2, .Padding = 3},
                                      .lightTolerance = 2.3,
                                      .path = "/pages/Fotó.html"},
                    sent, held));
      ExpectSamePicture(*picture, *exported.picture);
      EXPECT_EQ(exported.settings, (TableSettings{.CellSize = 7, .Spacing = 2, .Padding = 3}));
      // Exact equality is meant: 2.3 has no exact binary form, so a tolerance that was rounded or
      // narrowed to a float on the way would differ.
      EXPECT_EQ(exported.lightTolerance, 2.3);
      EXPECT_EQ(exported.path, "/pages/Fotó.html");
    }
  }
  // The numbers within this order differ from one another (4, 0, 2 for the table, then 3, 1234 and
  // 5678), so two fields written in one sequence and read in another cannot pass.
  const auto copy = std::get<form::CopyOrder>(
      RoundTrip(form::CopyOrder{.picture = Pixels(false, false),
                                .mailPage = {.table = {.CellSize = 4, .Spacing = 0, .Padding = 2},
                                             .Tolerance = 1.5,
                                             .Markup = PageMarkup::Mail},
                                .cores = 3,
                                .largestPicture = 1234,
                                .largestPasted = 5678},
                sent, held));
  EXPECT_EQ(copy.mailPage.table, (TableSettings{.CellSize = 4, .Spacing = 0, .Padding = 2}));
  EXPECT_EQ(copy.mailPage.Tolerance, 1.5);
  EXPECT_EQ(copy.mailPage.Markup, PageMarkup::Mail);
  EXPECT_EQ(copy.cores, 3);
  EXPECT_EQ(copy.largestPicture, 1234);
  EXPECT_EQ(copy.largestPasted, 5678u);
  const auto light = std::get<form::LightPageOrder>(
      RoundTrip(form::LightPageOrder{.picture = Pixels(false, true),
                                     .settings = {.table = {.CellSize = 9}, .Tolerance = 0.25},
                                     .cores = 2},
                sent, held));
  EXPECT_EQ(light.settings.table.CellSize, 9);
  EXPECT_EQ(light.settings.Tolerance, 0.25);
  // The order above never sets the markup, so this checks that a default left alone comes back as
  // it was and is not mixed up with the Mail value of the order before.
  EXPECT_EQ(light.settings.Markup, PageMarkup::Light);
  EXPECT_EQ(light.cores, 2);
}

// A load order carries the file it names, which the worker has not.
TEST(WorkMessages, ALoadOrderCarriesItsFile) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "mosaiku-work-messages-photo.jpg";
  // The length 20 is given because the text has a null byte in the middle: 2 bytes, 8 of text, the
  // null, 9 of text. Without it the string would stop at 10. The stream is a temporary, so the
  // file is flushed and closed before the order is made.
  std::ofstream(file, std::ios::binary) << std::string("\xff\xd8 a photo\0 of bytes", 20);
  form::LoadOrder load;
  load.source.path = file;
  // Path and pasted bytes are both set so that one message proves both fields; the bitmap stays
  // unset and has to come back unset.
  load.source.pastedBytes = std::make_shared<const std::string>("pasted");
  load.transparency = {.matte = MakeColor(16, 32, 48), .keepTransparent = true};
  load.displayDepth = 16;
  web::SentPictures sent;
  web::HeldPicture held;
  const web::ReceivedOrder received = web::OrderFromBytes(web::OrderBytes(load, sent), held);
  std::filesystem::remove(file);

  const auto& read = std::get<form::LoadOrder>(received.order);
  EXPECT_EQ(read.source.path, file);
  EXPECT_EQ(received.fileBytes, std::string("\xff\xd8 a photo\0 of bytes", 20));
  ASSERT_TRUE(read.source.pastedBytes);
  EXPECT_EQ(*read.source.pastedBytes, "pasted");
  EXPECT_FALSE(read.source.pastedBitmap);
  EXPECT_EQ(read.transparency, load.transparency);
  EXPECT_EQ(read.displayDepth, 16);

  // Assigning the whole source also drops the pasted bytes, leaving only a path. A file that
  // cannot be read does not stop the order from being made; it arrives with no file bytes.
  load.source = {.path = "/nowhere/photo.png"};
  const web::ReceivedOrder missing = web::OrderFromBytes(web::OrderBytes(load, sent), held);
  EXPECT_FALSE(missing.fileBytes);  // the worker's load then says the file cannot be opened
}

// The picture sent whole is named by its id while the page keeps it, and a
// new picture is sent whole again; the worker refuses an id it does not hold.
TEST(WorkMessages, AHeldPictureIsNamedNotCarried) {
  web::SentPictures sent;
  web::HeldPicture held;
  auto picture = Pixels(false, false);
  const form::LightPageOrder order{.picture = picture};
  // The sequence matters: the first call carries the picture and notes it in the sent state, and
  // only because of that note can the second call, with the same order, name it.
  const std::string whole = web::OrderBytes(order, sent);
  const std::string named = web::OrderBytes(order, sent);
  EXPECT_EQ(whole[web::kPictureSegmentStart], web::kWholePicture);
  EXPECT_EQ(named[web::kPictureSegmentStart], web::kHeldPicture);
  // The named form has to save more than the pixels alone, since the rest of what describes the
  // picture is left out too.
  EXPECT_LT(named.size(), whole.size() - picture->PixelBytes());

  // Nothing has been held so far, so the name leads nowhere. The refusal must leave the held state
  // usable, because the next two lines go on with it.
  EXPECT_THROW(web::OrderFromBytes(named, held), std::runtime_error);  // not held yet
  const auto first = std::get<form::LightPageOrder>(web::OrderFromBytes(whole, held).order);
  const auto second = std::get<form::LightPageOrder>(web::OrderFromBytes(named, held).order);
  // Compares the pointers, not the pixels: the second order has to share the very picture the
  // first one brought.
  EXPECT_EQ(second.picture, first.picture);

  // A worker started again is handed the segment work.js kept.
  web::HeldPicture restarted;
  std::uint64_t pixels = 0;
  // The pixel byte count stands 5 bytes into the segment. It is copied out with memcpy because
  // that place need not be aligned for a 64-bit read.
  std::memcpy(&pixels, whole.data() + web::kPictureSegmentStart + 5, sizeof(pixels));
  // The segment is everything from its start to the first pixel, plus the pixel bytes just read;
  // what follows it in the order is left out.
  web::HoldPicture(whole.substr(web::kPictureSegmentStart,
                                web::kPicturePixelsStart - web::kPictureSegmentStart + pixels),
                   restarted);
  ExpectSamePicture(
      *picture,
      *std::get<form::LightPageOrder>(web::OrderFromBytes(named, restarted).order).picture);

  const auto other = Pixels(true, false);
  // This call also changes the sent state, so it has to run before the next check: the new picture
  // takes the place of the first.
  EXPECT_EQ(
      web::OrderBytes(form::LightPageOrder{.picture = other}, sent)[web::kPictureSegmentStart],
      web::kWholePicture);
  // The first picture was sent before, yet it goes whole again, because the page remembers only
  // the latest one.
  EXPECT_EQ(web::OrderBytes(order, sent)[web::kPictureSegmentStart], web::kWholePicture);
}

TEST(WorkMessages, OutcomesComeBackWithEveryField) {
  // Outcomes need no state on either side, unlike orders: a picture in a result is carried whole
  // each time.
  const auto roundTrip = [](form::WorkOutcome outcome) {
    return web::OutcomeFromBytes(web::OutcomeBytes(outcome));
  };
  form::WorkOutcome failed;
  failed.status = form::WorkOutcome::Status::Failed;
  failed.failure = "Cannot open file \"Fotó.jpg\". No such file or directory";
  const form::WorkOutcome readFailure = roundTrip(failed);
  EXPECT_EQ(readFailure.status, form::WorkOutcome::Status::Failed);
  EXPECT_EQ(readFailure.failure, failed.failure);
  // A failure brings no result, and the variant has to come back at its empty alternative, not as
  // a null picture.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(readFailure.result));

  const auto picture = Pixels(true, true);
  const form::WorkOutcome loaded =
      roundTrip({.status = form::WorkOutcome::Status::Done, .failure = {}, .result = picture});
  EXPECT_EQ(loaded.status, form::WorkOutcome::Status::Done);
  ExpectSamePicture(*picture, *std::get<std::shared_ptr<const Picture>>(loaded.result));

  const PageFacts facts{
      .columns = 3, .rows = 4, .cells = 12, .bytes = 999, .quotedPrintableBytes = 1111};
  const auto readFacts = std::get<PageFacts>(
      roundTrip({.status = form::WorkOutcome::Status::Done, .failure = {}, .result = facts})
          .result);
  EXPECT_EQ(readFacts.columns, 3);
  EXPECT_EQ(readFacts.rows, 4);
  EXPECT_EQ(readFacts.cells, 12u);
  EXPECT_EQ(readFacts.bytes, 999u);
  EXPECT_EQ(readFacts.quotedPrintableBytes, 1111u);

  form::CopiedPage copied;
  // The length 6 keeps the null byte and the byte after it; taken as a plain C string the picture
  // would end after 4.
  copied.page = {.html = "<table>é</table>", .png = std::string("\x89PNG\0\1", 6)};
  copied.facts = {.page = facts,
                  .pageWidth = 70,
                  .pageHeight = 80,
                  .pictureWidth = 7,
                  .pictureHeight = 8,
                  .largestPicture = 4096};
  copied.offer = rules::CopyOffer{.cellSize = 5, .page = facts, .fitsMessage = true};
  const auto readCopy = std::get<form::CopiedPage>(
      roundTrip({.status = form::WorkOutcome::Status::Done, .failure = {}, .result = copied})
          .result);
  EXPECT_EQ(readCopy.page.html, copied.page.html);
  EXPECT_EQ(readCopy.page.png, copied.page.png);
  EXPECT_EQ(readCopy.facts.pageWidth, 70);
  EXPECT_EQ(readCopy.facts.pictureHeight, 8);
  EXPECT_EQ(readCopy.facts.largestPicture, 4096);
  // The offer is optional, so its presence is asserted before the lines below reach into it.
  ASSERT_TRUE(readCopy.offer);
  EXPECT_EQ(readCopy.offer->cellSize, 5);
  EXPECT_TRUE(readCopy.offer->fitsMessage);
  EXPECT_EQ(readCopy.offer->page.cells, 12u);

  // The source picture lives only until the end of this statement, so the cells compared below
  // have to stand on their own.
  const auto cells = std::make_shared<const LightPageCells>(
      *Pixels(false, false), LightSettings{.table = {.CellSize = 2}});
  const auto readCells = std::get<std::shared_ptr<const LightPageCells>>(
      roundTrip({.status = form::WorkOutcome::Status::Done, .failure = {}, .result = cells})
          .result);
  // Asserted, not just expected, because the loops below index the cells that were read by the
  // size of those that were made.
  ASSERT_EQ(readCells->Columns(), cells->Columns());
  ASSERT_EQ(readCells->Rows(), cells->Rows());
  EXPECT_EQ(readCells->Count().bytes, cells->Count().bytes);
  EXPECT_EQ(readCells->Count().cells, cells->Count().cells);
  for (int row = 0; row < cells->Rows(); ++row) {
    for (int column = 0; column < cells->Columns(); ++column) {
      EXPECT_EQ(readCells->Colour(column, row), cells->Colour(column, row));
    }
  }
}

// Cut short anywhere, or not a message at all: refused.
TEST(WorkMessages, BytesThatAreNoMessageAreRefused) {
  web::SentPictures sent;
  const std::string order = web::OrderBytes(
      form::ExportOrder{.picture = Pixels(false, true), .settings = {}, .path = "Photo.html"},
      sent);
  const std::string outcome = web::OutcomeBytes(
      {.status = form::WorkOutcome::Status::Done, .failure = "", .result = Pixels(true, false)});
  // Tries every proper prefix, from no bytes to all but the last. The held state is new each time,
  // so no prefix can lean on a picture an earlier one left behind.
  for (std::size_t size = 0; size < order.size(); ++size) {
    web::HeldPicture held;
    EXPECT_THROW(web::OrderFromBytes(order.substr(0, size), held), std::runtime_error) << size;
  }
  for (std::size_t size = 0; size < outcome.size(); ++size) {
    EXPECT_THROW(web::OutcomeFromBytes(outcome.substr(0, size)), std::runtime_error) << size;
  }
  web::HeldPicture held;
  // A complete order with one byte too many is refused as well: a message has to end where its
  // last field ends.
  EXPECT_THROW(web::OrderFromBytes(order + "x", held), std::runtime_error);
  // Only the first four bytes are exchanged and the rest stays valid, so the refusal can come from
  // nothing but the opening mark.
  EXPECT_THROW(web::OutcomeFromBytes("MKWO" + outcome.substr(4)), std::runtime_error);
  std::string unknownKind = order;
  // The byte right after the four opening ones tells the kind of order, and 9 is none of them.
  unknownKind[4] = 9;
  EXPECT_THROW(web::OrderFromBytes(unknownKind, held), std::runtime_error);
}

}  // namespace
}  // namespace mosaiku

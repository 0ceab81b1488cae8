/*
 * Turns work orders and their outcomes into byte strings and back, so that they can pass between
 * the page and its worker. Each message opens with four magic bytes and ends exactly where its
 * last field does; fields carry no names, so each writing function and its reading partner must
 * keep the same order and widths. An order's picture travels whole once and is then named by an
 * id: SentPictures remembers what was sent, and HeldPicture what was received. The two agree only
 * if orders are read in the sequence in which they were written. Malformed input throws
 * std::runtime_error.
 */
#include "WorkMessages.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace mosaiku::web {
namespace {

// Four characters without a terminating zero. Orders and outcomes differ in the last one, so a
// message handed to the wrong decoder is rejected at its start.
constexpr char kOrderMagic[4] = {'M', 'K', 'W', 'O'};
constexpr char kOutcomeMagic[4] = {'M', 'K', 'W', 'R'};

// The numeric values go into the message as one byte, so the order of the names is part of the
// format.
enum class ResultKind : std::uint8_t { None, Picture, PageFacts, CopiedPage, LightPageCells };

// Numbers go out as their bytes: both ends are the same WebAssembly, which is
// little-endian, as work.js reads the order's head.
class Writer {
 public:
  // The string is borrowed and appended to, so it must outlive the writer.
  explicit Writer(std::string& bytes) : bytes_(bytes) {}

  template <typename Number>
  void Put(Number number) {
    // Copying raw bytes is valid only for such types. Callers mostly spell out the type, as in
    // Put<std::int32_t>, because it sets the width in the message.
    static_assert(std::is_trivially_copyable_v<Number>);
    char raw[sizeof(Number)];
    std::memcpy(raw, &number, sizeof(Number));
    bytes_.append(raw, sizeof(Number));
  }
  void PutBool(bool value) { Put<std::uint8_t>(value ? 1 : 0); }
  void PutBytes(const void* data, std::size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
  }
  // The length goes first and no terminator follows, so the text may hold zero bytes; PNG data and
  // whole files go this way too.
  void PutText(std::string_view text) {
    Put<std::uint64_t>(text.size());
    PutBytes(text.data(), text.size());
  }
  // A value is written even when there is none, a zero in its place, so the field has the same
  // size either way.
  template <typename Number>
  void PutOptional(const std::optional<Number>& number) {
    PutBool(number.has_value());
    Put<Number>(number.value_or(Number{}));
  }
  // Where the next byte goes, and a u64 there written later.
  std::size_t Size() const { return bytes_.size(); }
  // Overwrites eight bytes that must already have been written; it does not lengthen the string.
  void PutAt(std::size_t at, std::uint64_t number) {
    std::memcpy(bytes_.data() + at, &number, sizeof(number));
  }

 private:
  std::string& bytes_;
};

class Reader {
 public:
  // Only a view is kept, and Bytes returns views into the same memory, so the message must outlive
  // both.
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  template <typename Number>
  Number Take() {
    Number number;
    // memcpy because a number may start at any offset, aligned or not. Bytes throws before
    // anything is read past the end.
    std::memcpy(&number, Bytes(sizeof(Number)).data(), sizeof(Number));
    return number;
  }
  bool TakeBool() { return Take<std::uint8_t>() != 0; }
  std::string_view Bytes(std::uint64_t size) {
    // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + size could for a
    // huge size. With 10 bytes and at_ at 6, asking for 5 fails because only 4 remain.
    if (size > bytes_.size() - at_) {
      throw std::runtime_error("work message: cut short");
    }
    const std::string_view taken = bytes_.substr(at_, static_cast<std::size_t>(size));
    at_ += static_cast<std::size_t>(size);
    return taken;
  }
  std::string TakeText() { return std::string(Bytes(Take<std::uint64_t>())); }
  template <typename Number>
  std::optional<Number> TakeOptional() {
    const bool present = TakeBool();
    // Taken even when absent, because PutOptional wrote it; skipping it would shift all later
    // fields.
    const Number number = Take<Number>();
    return present ? std::optional<Number>(number) : std::nullopt;
  }
  void Magic(const char (&magic)[4]) {
    if (Bytes(4) != std::string_view(magic, 4)) {
      throw std::runtime_error("work message: not one of ours");
    }
  }
  // Called after the last field: leftover bytes mean that writer and reader disagree about the
  // layout.
  void End() const {
    if (at_ != bytes_.size()) {
      throw std::runtime_error("work message: bytes past its end");
    }
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// A picture: its size, format, palette, pixels and mask.
void PutPicture(Writer& out, const Picture& picture) {
  out.Put<std::int32_t>(picture.Width());
  out.Put<std::int32_t>(picture.Height());
  const bool indexed = picture.Format() == Picture::PixelFormat::Indexed8;
  out.PutBool(indexed);
  out.PutBool(picture.HasTransparencyMask());
  // No count is written with the palette. TakePicture takes exactly kMaxPaletteSize entries, so
  // the palette must have that many.
  if (indexed) {
    for (const TColor colour : picture.Palette()) {
      out.Put<std::uint32_t>(colour);
    }
  }
  // An empty picture has no row 0 to point at. Otherwise the pixels go out in one piece, which
  // relies on the rows lying one after another from row 0.
  if (picture.Height() > 0) {
    out.PutBytes(picture.Row(0), picture.PixelBytes());
    if (picture.HasTransparencyMask()) {
      out.PutBytes(picture.MaskRow(0),
                   static_cast<std::size_t>(picture.Width()) * picture.Height());
    }
  }
}

Picture TakePicture(Reader& in) {
  const int width = in.Take<std::int32_t>();
  const int height = in.Take<std::int32_t>();
  const bool indexed = in.TakeBool();
  const bool masked = in.TakeBool();
  if (width < 0 || height < 0) {
    throw std::runtime_error("work message: a picture of negative size");
  }
  std::vector<TColor> palette;
  // The palette comes before the check for an empty picture because PutPicture writes it for any
  // indexed picture, whatever its size.
  if (indexed) {
    for (int slot = 0; slot < Picture::kMaxPaletteSize; ++slot) {
      palette.push_back(in.Take<std::uint32_t>());
    }
  }
  if (width == 0 || height == 0) {
    return Picture();
  }
  Picture picture =
      indexed ? Picture::CreateIndexed(width, height, palette) : Picture::CreateRgb(width, height);
  // The byte count comes from the newly made picture, not from the message, so both sides must lay
  // out rows alike.
  const std::string_view pixels = in.Bytes(picture.PixelBytes());
  std::memcpy(picture.Row(0), pixels.data(), pixels.size());
  if (masked) {
    picture.AddTransparencyMask();
    // One byte a pixel, multiplied in 64 bits: 70000 x 70000 is 4.9 billion, too much for 32.
    const std::string_view mask = in.Bytes(static_cast<std::uint64_t>(width) * height);
    std::memcpy(picture.MaskRow(0), mask.data(), mask.size());
  }
  return picture;
}

// The picture's segment of an order's head: whole, by its id, or none.
void PutPictureSegment(Writer& out, const std::shared_ptr<const Picture>& picture,
                       SentPictures& sent) {
  // Each segment starts with a kind byte, a four-byte id and an eight-byte length, whatever the
  // kind, so a reader can step over it without knowing what a picture looks like.
  const std::optional<std::uint32_t> held = picture ? sent.HeldId(picture) : std::nullopt;
  if (!picture || held) {
    out.Put<std::uint8_t>(picture ? kHeldPicture : kNoPicture);
    out.Put<std::uint32_t>(held.value_or(0));
    out.Put<std::uint64_t>(0);
    return;
  }
  out.Put<std::uint8_t>(kWholePicture);
  // From here on the picture counts as held by the receiver, before the bytes have gone anywhere.
  // An order that is built but not delivered would leave later orders naming an id unknown to the
  // other side.
  out.Put<std::uint32_t>(sent.SentWhole(picture));
  // The length is known only after the picture is written, so a zero holds its place. In an order
  // it stands at offset 10; if the picture takes 100 bytes, the size becomes 118, and 118 - 10 - 8
  // gives 100.
  const std::size_t lengthAt = out.Size();
  out.Put<std::uint64_t>(0);
  PutPicture(out, *picture);
  out.PutAt(lengthAt, out.Size() - lengthAt - sizeof(std::uint64_t));
}

std::shared_ptr<const Picture> TakePictureSegment(Reader& in, HeldPicture& held) {
  const std::uint8_t kind = in.Take<std::uint8_t>();
  const std::uint32_t id = in.Take<std::uint32_t>();
  // The picture gets a reader of its own, limited to the segment's length. The outer reader is
  // already past the segment, whatever its kind.
  Reader pixels(in.Bytes(in.Take<std::uint64_t>()));
  switch (kind) {
    case kNoPicture:
      return nullptr;
    case kHeldPicture:
      // A different id means that the two sides are out of step; failing here avoids doing the
      // work on the wrong picture.
      if (!held.picture || held.id != id) {
        throw std::runtime_error("work message: picture " + std::to_string(id) + " is not held");
      }
      return held.picture;
    case kWholePicture: {
      auto picture = std::make_shared<const Picture>(TakePicture(pixels));
      pixels.End();
      // Replaced only after the new picture has been read completely, so a broken segment leaves
      // the earlier one held.
      held = {id, picture};
      return picture;
    }
    default:
      throw std::runtime_error("work message: an unknown kind of picture");
  }
}

void PutTable(Writer& out, const TableSettings& table) {
  out.Put<std::int32_t>(table.CellSize);
  out.Put<std::int32_t>(table.Spacing);
  out.Put<std::int32_t>(table.Padding);
}

TableSettings TakeTable(Reader& in) {
  TableSettings table;
  table.CellSize = in.Take<std::int32_t>();
  table.Spacing = in.Take<std::int32_t>();
  table.Padding = in.Take<std::int32_t>();
  return table;
}

void PutLight(Writer& out, const LightSettings& light) {
  PutTable(out, light.table);
  out.Put<double>(light.Tolerance);
  // Only Mail is told apart; any other markup arrives as Light.
  out.Put<std::uint8_t>(light.Markup == PageMarkup::Mail ? 1 : 0);
}

LightSettings TakeLight(Reader& in) {
  LightSettings light;
  light.table = TakeTable(in);
  light.Tolerance = in.Take<double>();
  light.Markup = in.Take<std::uint8_t>() != 0 ? PageMarkup::Mail : PageMarkup::Light;
  return light;
}

void PutFacts(Writer& out, const PageFacts& facts) {
  out.Put<std::int32_t>(facts.columns);
  out.Put<std::int32_t>(facts.rows);
  out.Put<std::uint64_t>(facts.cells);
  out.Put<std::uint64_t>(facts.bytes);
  out.PutOptional(facts.quotedPrintableBytes);
}

PageFacts TakeFacts(Reader& in) {
  PageFacts facts;
  facts.columns = in.Take<std::int32_t>();
  facts.rows = in.Take<std::int32_t>();
  facts.cells = in.Take<std::uint64_t>();
  facts.bytes = in.Take<std::uint64_t>();
  facts.quotedPrintableBytes = in.TakeOptional<std::uint64_t>();
  return facts;
}

// The file a load order names, read whole where the page has it.
std::optional<std::string> FileBytes(const std::filesystem::path& path) {
  std::error_code error;
  // The overload with an error code returns false instead of throwing when the path cannot be
  // examined, so that case also ends as no file.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  // Read through the stream buffer, which skips no whitespace. An empty file gives an empty
  // string, which is not the same as nullopt.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Visits the order's variant. Each overload writes the common head first and then its own fields,
// in the sequence in which the matching case of OrderFromBytes takes them.
struct OrderWriter {
  Writer& out;
  SentPictures& sent;

  void operator()(const form::LoadOrder& load) const {
    // A load order uses the picture segment for its pasted bitmap, so a bitmap that is loaded
    // again can go by id like any other picture.
    Head(kOrderKindLoad, load.source.pastedBitmap);
    out.PutText(load.source.path.string());
    const std::optional<std::string> file = FileBytes(load.source.path);
    // The flag keeps an empty file apart from a missing one, since both write an empty text. The
    // pasted bytes below have a flag for the same reason.
    out.PutBool(file.has_value());
    out.PutText(file.value_or(""));
    out.PutBool(load.source.pastedBytes != nullptr);
    out.PutText(load.source.pastedBytes ? *load.source.pastedBytes : "");
    out.Put<std::uint32_t>(load.transparency.matte);
    out.PutBool(load.transparency.keepTransparent);
    out.Put<std::int32_t>(load.displayDepth);
  }
  void operator()(const form::ExportOrder& page) const {
    Head(kOrderKindExport, page.picture);
    PutTable(out, page.settings);
    out.PutOptional(page.lightTolerance);
    out.PutText(page.path.string());
  }
  void operator()(const form::CopyOrder& copy) const {
    Head(kOrderKindCopy, copy.picture);
    PutLight(out, copy.mailPage);
    out.Put<std::int32_t>(copy.cores);
    out.Put<std::int64_t>(copy.largestPicture);
    out.Put<std::uint64_t>(copy.largestPasted);
  }
  void operator()(const form::LightPageOrder& light) const {
    Head(kOrderKindLightPage, light.picture);
    PutLight(out, light.settings);
    out.Put<std::int32_t>(light.cores);
  }

  // The head is laid out alike for all kinds: 4 magic bytes, 1 for the kind, then the picture
  // segment.
  void Head(std::uint8_t kind, const std::shared_ptr<const Picture>& picture) const {
    out.PutBytes(kOrderMagic, sizeof(kOrderMagic));
    out.Put<std::uint8_t>(kind);
    PutPictureSegment(out, picture, sent);
  }
};

// Writes a tag that names the variant's alternative, then its fields. Pointers get a flag as well,
// so a null result comes back as null of the same alternative.
struct ResultWriter {
  Writer& out;

  void operator()(std::monostate) const { out.Put(ResultKind::None); }
  void operator()(const std::shared_ptr<const Picture>& picture) const {
    out.Put(ResultKind::Picture);
    out.PutBool(picture != nullptr);
    if (picture) {
      PutPicture(out, *picture);
    }
  }
  void operator()(const PageFacts& facts) const {
    out.Put(ResultKind::PageFacts);
    PutFacts(out, facts);
  }
  void operator()(const form::CopiedPage& copied) const {
    out.Put(ResultKind::CopiedPage);
    out.PutText(copied.page.html);
    out.PutText(copied.page.png);
    PutFacts(out, copied.facts.page);
    out.Put<std::int64_t>(copied.facts.pageWidth);
    out.Put<std::int64_t>(copied.facts.pageHeight);
    out.Put<std::int32_t>(copied.facts.pictureWidth);
    out.Put<std::int32_t>(copied.facts.pictureHeight);
    out.Put<std::int64_t>(copied.facts.largestPicture);
    out.PutBool(copied.offer.has_value());
    // Without an offer a default one fills the fields, so TakeCopiedPage can read them
    // unconditionally and drop them when the flag is false.
    const rules::CopyOffer offer = copied.offer.value_or(rules::CopyOffer{});
    out.Put<std::int32_t>(offer.cellSize);
    PutFacts(out, offer.page);
    out.PutBool(offer.fitsMessage);
  }
  void operator()(const std::shared_ptr<const LightPageCells>& cells) const {
    out.Put(ResultKind::LightPageCells);
    out.PutBool(cells != nullptr);
    if (!cells) {
      return;
    }
    out.Put<std::uint64_t>(cells->Count().cells);
    out.Put<std::uint64_t>(cells->Count().bytes);
    out.PutOptional(cells->Count().quotedPrintableBytes);
    out.Put<std::int32_t>(cells->Columns());
    out.Put<std::int32_t>(cells->Rows());
    // The colours go as one raw block without a count; the reader derives it as columns times
    // rows, so the block must have exactly that many.
    out.PutBytes(cells->Colours().data(), cells->Colours().size_bytes());
  }
};

form::CopiedPage TakeCopiedPage(Reader& in) {
  form::CopiedPage copied;
  copied.page.html = in.TakeText();
  copied.page.png = in.TakeText();
  copied.facts.page = TakeFacts(in);
  copied.facts.pageWidth = in.Take<std::int64_t>();
  copied.facts.pageHeight = in.Take<std::int64_t>();
  copied.facts.pictureWidth = in.Take<std::int32_t>();
  copied.facts.pictureHeight = in.Take<std::int32_t>();
  copied.facts.largestPicture = in.Take<std::int64_t>();
  const bool offered = in.TakeBool();
  // Filled from the message in either case, to move past its fields, but handed on only if an
  // offer was made.
  rules::CopyOffer offer;
  offer.cellSize = in.Take<std::int32_t>();
  offer.page = TakeFacts(in);
  offer.fitsMessage = in.TakeBool();
  if (offered) {
    copied.offer = offer;
  }
  return copied;
}

std::shared_ptr<const LightPageCells> TakeLightPageCells(Reader& in) {
  if (!in.TakeBool()) {
    return nullptr;
  }
  LightPageCount count;
  count.cells = in.Take<std::uint64_t>();
  count.bytes = in.Take<std::uint64_t>();
  count.quotedPrintableBytes = in.TakeOptional<std::uint64_t>();
  const int columns = in.Take<std::int32_t>();
  const int rows = in.Take<std::int32_t>();
  if (columns < 0 || rows < 0) {
    throw std::runtime_error("work message: cells of negative size");
  }
  // Widened before multiplying: 50000 x 50000 is 2.5 billion, more than an int can hold.
  const std::uint64_t cellCount = static_cast<std::uint64_t>(columns) * rows;
  // Taken before the vector is made, so a size that the message cannot back up throws instead of
  // causing a large allocation.
  const std::string_view raw = in.Bytes(cellCount * sizeof(TColor));
  std::vector<TColor> colours(static_cast<std::size_t>(cellCount));
  std::memcpy(colours.data(), raw.data(), raw.size());
  return std::make_shared<const LightPageCells>(count, columns, rows, std::move(colours));
}

}  // namespace

// Compares the pointers, not the pixels: an equal copy of the held picture counts as a new one and
// is sent whole.
std::optional<std::uint32_t> SentPictures::HeldId(
    const std::shared_ptr<const Picture>& picture) const {
  // While the page keeps the picture alive, no other picture can take its address.
  const std::shared_ptr<const Picture> held = held_.lock();
  if (held && held == picture) {
    return id_;
  }
  return std::nullopt;
}

// Only the latest picture is remembered. Sending A, B and then A again carries three whole
// pictures, each under a new id.
std::uint32_t SentPictures::SentWhole(const std::shared_ptr<const Picture>& picture) {
  held_ = picture;
  return ++id_;
}

std::string OrderBytes(const form::WorkOrder& order, SentPictures& sent) {
  std::string bytes;
  Writer out(bytes);
  std::visit(OrderWriter{out, sent}, order);
  return bytes;
}

ReceivedOrder OrderFromBytes(std::string_view bytes, HeldPicture& held) {
  Reader in(bytes);
  in.Magic(kOrderMagic);
  const std::uint8_t kind = in.Take<std::uint8_t>();
  // Read before the kind is looked at, because it stands at the same place in every order. The
  // held picture is therefore already replaced if a later field turns out to be broken.
  std::shared_ptr<const Picture> picture = TakePictureSegment(in, held);
  ReceivedOrder received;
  switch (kind) {
    case kOrderKindLoad: {
      form::LoadOrder load;
      load.source.path = in.TakeText();
      const bool hasFile = in.TakeBool();
      std::string file = in.TakeText();
      // The bytes are passed beside the order and not in it, and stay unset if the sender found no
      // file to read.
      if (hasFile) {
        received.fileBytes = std::move(file);
      }
      const bool pasted = in.TakeBool();
      std::string pastedBytes = in.TakeText();
      if (pasted) {
        load.source.pastedBytes = std::make_shared<const std::string>(std::move(pastedBytes));
      }
      load.source.pastedBitmap = std::move(picture);
      load.transparency.matte = in.Take<std::uint32_t>();
      load.transparency.keepTransparent = in.TakeBool();
      load.displayDepth = in.Take<std::int32_t>();
      received.order = std::move(load);
      break;
    }
    case kOrderKindExport: {
      form::ExportOrder page;
      page.picture = std::move(picture);
      page.settings = TakeTable(in);
      page.lightTolerance = in.TakeOptional<double>();
      page.path = in.TakeText();
      received.order = std::move(page);
      break;
    }
    case kOrderKindCopy: {
      form::CopyOrder copy;
      copy.picture = std::move(picture);
      copy.mailPage = TakeLight(in);
      copy.cores = in.Take<std::int32_t>();
      copy.largestPicture = in.Take<std::int64_t>();
      copy.largestPasted = in.Take<std::uint64_t>();
      received.order = std::move(copy);
      break;
    }
    case kOrderKindLightPage: {
      form::LightPageOrder light;
      light.picture = std::move(picture);
      light.settings = TakeLight(in);
      light.cores = in.Take<std::int32_t>();
      received.order = std::move(light);
      break;
    }
    default:
      throw std::runtime_error("work message: an unknown kind of order");
  }
  // Checked once for all kinds, after the case has taken its last field.
  in.End();
  return received;
}

// Takes in a picture segment that arrives without an order. The returned picture is dropped, since
// storing it in held is the purpose; a segment without a picture leaves held unchanged.
void HoldPicture(std::string_view segment, HeldPicture& held) {
  Reader in(segment);
  TakePictureSegment(in, held);
  in.End();
}

std::string OutcomeBytes(const form::WorkOutcome& outcome) {
  std::string bytes;
  Writer out(bytes);
  out.PutBytes(kOutcomeMagic, sizeof(kOutcomeMagic));
  out.Put<std::uint8_t>(static_cast<std::uint8_t>(outcome.status));
  out.PutText(outcome.failure);
  // The result follows the status and the failure text whatever they are, so a failed outcome
  // without a result still ends with the tag None.
  std::visit(ResultWriter{out}, outcome.result);
  return bytes;
}

form::WorkOutcome OutcomeFromBytes(std::string_view bytes) {
  Reader in(bytes);
  in.Magic(kOutcomeMagic);
  form::WorkOutcome outcome;
  const std::uint8_t status = in.Take<std::uint8_t>();
  // The check treats Failed as the highest status, so a status added after it would be rejected
  // here.
  if (status > static_cast<std::uint8_t>(form::WorkOutcome::Status::Failed)) {
    throw std::runtime_error("work message: an unknown outcome");
  }
  outcome.status = static_cast<form::WorkOutcome::Status>(status);
  outcome.failure = in.TakeText();
  // Any byte can turn up in the enum, since it is copied in unchecked; the default case catches
  // values without a name.
  switch (in.Take<ResultKind>()) {
    case ResultKind::None:
      break;
    case ResultKind::Picture:
      if (in.TakeBool()) {
        outcome.result = std::make_shared<const Picture>(TakePicture(in));
      } else {
        // A typed null pointer, so the variant holds the picture alternative and not the empty one
        // that None leaves.
        outcome.result = std::shared_ptr<const Picture>();
      }
      break;
    case ResultKind::PageFacts:
      outcome.result = TakeFacts(in);
      break;
    case ResultKind::CopiedPage:
      outcome.result = TakeCopiedPage(in);
      break;
    case ResultKind::LightPageCells:
      outcome.result = TakeLightPageCells(in);
      break;
    default:
      throw std::runtime_error("work message: an unknown result");
  }
  in.End();
  return outcome;
}

}  // namespace mosaiku::web

/*
 * Turns requests and replies into bytes and back for the exchange between the program that loads a
 * HEIF file and its decoder. Writer appends the fields one after another, and the reading side
 * takes them in the same order. ReadReply checks the head, chooses by its kind byte and pulls the
 * rest through ReplyReader, which throws DamagedReply at the first field that breaks the format.
 * Nothing marks where a field begins, so a change of order or width on one side needs the same
 * change on the other.
 */
#include "HeifHelperProtocol.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "MemoryRule.h"
#include "mosaiku/core/Error.h"

namespace mosaiku {
namespace {

constexpr std::array<std::uint8_t, 4> kRequestMagic{'M', 'H', 'Q', '1'};
constexpr std::array<std::uint8_t, 4> kReplyMagic{'M', 'H', 'R', '1'};
// Sent as the fifth byte of a reply, so both programs must agree on these values.
enum ReplyKind : std::uint8_t { kPicture = 0, kRefusal = 1, kTooLarge = 2 };
// A refusal is one line of a message box, not a document.
constexpr std::size_t kLongestRefusal = 1000;

class Writer {
 public:
  void Bytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  // Lowest byte first whatever the machine's own order: 300 in 2 bytes becomes 0x2C, 0x01. Bits
  // above `size` bytes are dropped, so the width must hold the value, and `size` is at most 8.
  void Number(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
      bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The inverse of Writer::Number, from the last byte down: 0x2C, 0x01 gives 1, then 1 << 8 | 0x2C =
// 300.
std::uint64_t NumberOf(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) {
    value = value << 8 | bytes[i];
  }
  return value;
}

// Reads the reply's fields, each whole, from the untrusted stream.
class ReplyReader {
 public:
  explicit ReplyReader(const ReplyRead& read) : read_(read) {}

  // One read may bring only part of a field, so this repeats until `into` is full. The count is
  // checked before subspan, which has no defined result past the span's end. An empty span reads
  // nothing, so a profile of length 0 does not touch the stream.
  void Exactly(std::span<std::uint8_t> into, const char* what) {
    while (!into.empty()) {
      const std::size_t got = read_(into);
      if (got == 0 || got > into.size()) {
        throw DamagedReply{std::string("cut short in ") + what, true};
      }
      into = into.subspan(got);
    }
  }
  // `size` is at most 8, the bytes held here.
  std::uint64_t Number(int size, const char* what) {
    std::array<std::uint8_t, 8> bytes{};
    Exactly(std::span(bytes).first(size), what);
    return NumberOf(std::span(bytes).first(size));
  }
  bool Flag(const char* what) {
    const std::uint64_t value = Number(1, what);
    if (value > 1) {
      throw DamagedReply{std::string("a flag of ") + std::to_string(value) + " in " + what};
    }
    return value == 1;
  }
  // Asks for one byte more and expects none, so it comes after the last field and waits until the
  // sender ends its output.
  void RequireEnd() {
    std::uint8_t extra = 0;
    if (read_(std::span(&extra, 1)) != 0) {
      throw DamagedReply{"longer than the picture it describes"};
    }
  }

 private:
  // Only a reference: the function must outlive the reader, as ReadReply's parameter does.
  const ReplyRead& read_;
};

// The refusal's text as one plain line.
std::string RefusalText(ReplyReader& reader) {
  const std::uint64_t length = reader.Number(4, "the refusal's length");
  if (length == 0 || length > kLongestRefusal) {
    throw DamagedReply{"a refusal of " + std::to_string(length) + " bytes"};
  }
  std::string text(length, '\0');
  reader.Exactly(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()),
                 "the refusal");
  // Line breaks, tabs and other control bytes become spaces. The cast keeps UTF-8 bytes from 0x80
  // up, which are negative where char is signed and would otherwise count as below 0x20.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
  return text;
}

ColourDescription ColourFrom(ReplyReader& reader, const ReplyLimits& limits) {
  ColourDescription colour;
  const std::uint64_t iccLength = reader.Number(4, "the profile's length");
  // Checked before the resize: four bytes of length could otherwise ask for nearly 4 GiB.
  if (iccLength > limits.largestProfile) {
    throw DamagedReply{"a profile of " + std::to_string(iccLength) + " bytes from a file of " +
                       std::to_string(limits.largestProfile)};
  }
  colour.iccProfile.resize(iccLength);
  reader.Exactly(colour.iccProfile, "the profile");
  if (reader.Flag("the nclx flag")) {
    NclxColour nclx;
    nclx.colourPrimaries = static_cast<std::uint16_t>(reader.Number(2, "the nclx values"));
    nclx.transferCharacteristics = static_cast<std::uint16_t>(reader.Number(2, "the nclx values"));
    nclx.matrixCoefficients = static_cast<std::uint16_t>(reader.Number(2, "the nclx values"));
    nclx.fullRange = reader.Flag("the nclx range");
    colour.nclx = nclx;
  }
  return colour;
}

DecodedPicture PictureFrom(ReplyReader& reader, const ReplyLimits& limits) {
  const std::uint64_t width = reader.Number(4, "the picture's size");
  const std::uint64_t height = reader.Number(4, "the picture's size");
  const bool masked = reader.Flag("the mask flag");
  // The sizes arrive as 32-bit unsigned numbers but are handed on as int, which 2147483648 would
  // not fit.
  constexpr std::uint64_t kWidest = std::numeric_limits<int>::max();
  if (width == 0 || height == 0 || width > kWidest || height > kWidest) {
    throw DamagedReply{"a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels"};
  }
  // Asked before anything of the picture's size is allocated. The mask adds a byte to the three of
  // RGB: 1000 x 1000 pixels count as 4,000,000 bytes with it and 3,000,000 without.
  RequireMemoryFor(static_cast<int>(width), static_cast<int>(height), masked ? 4 : 3,
                   limits.memoryBudget);
  ColourDescription colour = ColourFrom(reader, limits);
  return RefusedWhenMemoryRunsOut(width, height, [&] {
    DecodedPicture decoded{Picture::CreateRgb(static_cast<int>(width), static_cast<int>(height)),
                           std::move(colour)};
    Picture& picture = decoded.picture;
    // The rows lie one after another: read as one block, in the pipe's pieces.
    reader.Exactly(std::span(picture.Row(0), picture.PixelBytes()), "the picture's rows");
    if (masked) {
      picture.AddTransparencyMask();
      for (int y = 0; y < picture.Height(); ++y) {
        const std::span<std::uint8_t> row(picture.MaskRow(y), std::size_t(picture.Width()));
        reader.Exactly(row, "the transparency mask");
        // Each row is checked as it arrives, so a bad value ends the reading there.
        if (std::any_of(row.begin(), row.end(), [](std::uint8_t b) { return b > 1; })) {
          throw DamagedReply{"a transparency mask of other values than 0 and 1"};
        }
      }
    }
    return decoded;
  });
}

}  // namespace

std::vector<std::uint8_t> RequestBytes(const HeifRequest& request) {
  Writer writer;
  writer.Bytes(kRequestMagic);
  writer.Number(request.memoryBudget, 8);
  writer.Number(request.transparency.matte, 4);
  writer.Number(request.transparency.keepTransparent ? 1 : 0, 1);
  writer.Number(request.file.size(), 8);
  return writer.Take();
}

bool ReadRequest(const std::function<bool(std::span<std::uint8_t>)>& read, HeifRequest& request,
                 std::vector<std::uint8_t>& file) {
  // The fixed fields take 4 + 8 + 4 + 1 + 8 = 25 bytes, at offsets 0, 4, 12, 16 and 17.
  std::array<std::uint8_t, 25> head{};
  if (!read(head) || !std::equal(kRequestMagic.begin(), kRequestMagic.end(), head.begin())) {
    return false;
  }
  const std::span<const std::uint8_t> fields(head);
  request.memoryBudget = static_cast<std::size_t>(NumberOf(fields.subspan(4, 8)));
  request.transparency.matte = static_cast<TColor>(NumberOf(fields.subspan(12, 4)));
  request.transparency.keepTransparent = fields[16] == 1;
  const std::uint64_t length = NumberOf(fields.subspan(17, 8));
  // Refused before the resize, so an absurd length is answered with false. By now `request`
  // already holds the fields read: after false its contents mean nothing.
  if (fields[16] > 1 || length > std::numeric_limits<std::size_t>::max() / 2) {
    return false;
  }
  file.resize(static_cast<std::size_t>(length));
  if (!read(file)) {
    return false;
  }
  // A view of the caller's vector, not a copy: `file` must outlive the request and stay unresized
  // while it is used.
  request.file = file;
  return true;
}

// Stops where the pixels begin: the rows, then the mask's rows if its flag is 1, have to follow on
// the stream.
std::vector<std::uint8_t> PictureReplyHead(const DecodedPicture& decoded) {
  Writer writer;
  writer.Bytes(kReplyMagic);
  writer.Number(kPicture, 1);
  writer.Number(static_cast<std::uint64_t>(decoded.picture.Width()), 4);
  writer.Number(static_cast<std::uint64_t>(decoded.picture.Height()), 4);
  writer.Number(decoded.picture.HasTransparencyMask() ? 1 : 0, 1);
  writer.Number(decoded.colour.iccProfile.size(), 4);
  writer.Bytes(decoded.colour.iccProfile);
  writer.Number(decoded.colour.nclx ? 1 : 0, 1);
  if (const std::optional<NclxColour>& nclx = decoded.colour.nclx) {
    writer.Number(nclx->colourPrimaries, 2);
    writer.Number(nclx->transferCharacteristics, 2);
    writer.Number(nclx->matrixCoefficients, 2);
    writer.Number(nclx->fullRange ? 1 : 0, 1);
  }
  return writer.Take();
}

std::vector<std::uint8_t> RefusalReply(const std::string& text) {
  // ReadReply turns down a refusal of length 0 or without the "HEIF error: " prefix, so an empty
  // text gets a substitute that meets both rules. The cut keeps the length within what RefusalText
  // accepts.
  const std::string line =
      text.empty() ? std::string("HEIF error: no reason given") : text.substr(0, kLongestRefusal);
  Writer writer;
  writer.Bytes(kReplyMagic);
  writer.Number(kRefusal, 1);
  writer.Number(line.size(), 4);
  writer.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
  return writer.Take();
}

std::vector<std::uint8_t> TooLargeReply(unsigned long long width, unsigned long long height) {
  Writer writer;
  writer.Bytes(kReplyMagic);
  writer.Number(kTooLarge, 1);
  // Eight bytes a side, not the four of a picture: a refused size may be a product, such as a
  // grid's columns times its tile width, beyond 32 bits.
  writer.Number(width, 8);
  writer.Number(height, 8);
  return writer.Take();
}

DecodedPicture ReadReply(const ReplyRead& read, const ReplyLimits& limits) {
  ReplyReader reader(read);
  std::array<std::uint8_t, 5> head{};
  reader.Exactly(head, "the reply's head");
  if (!std::equal(kReplyMagic.begin(), kReplyMagic.end(), head.begin())) {
    throw DamagedReply{"it does not start as a reply"};
  }
  // Each known kind is read to its end and RequireEnd called before its outcome is returned or
  // thrown, so a reply with bytes left over counts as damaged even if its fields were good.
  switch (head[4]) {
    case kPicture: {
      DecodedPicture decoded = PictureFrom(reader, limits);
      reader.RequireEnd();
      return decoded;
    }
    case kRefusal: {
      const std::string text = RefusalText(reader);
      reader.RequireEnd();
      // This text is about to be thrown as the decoder's own Error, so one without the prefix is
      // treated as damage instead.
      if (!text.starts_with("HEIF error: ")) {
        throw DamagedReply{"a refusal that is no HEIF error"};
      }
      throw Error(text);
    }
    case kTooLarge: {
      const std::uint64_t width = reader.Number(8, "the refused size");
      const std::uint64_t height = reader.Number(8, "the refused size");
      reader.RequireEnd();
      throw PictureTooLarge(width, height);
    }
    default:
      throw DamagedReply{"a reply of kind " + std::to_string(head[4])};
  }
}

}  // namespace mosaiku

// Reads as much of HEVC's sequence parameter set (ITU-T H.265, 7.3.2.2) as
// leads to the picture's size and conformance window.
#include "HevcPictureSize.h"

#include <algorithm>
#include <vector>

namespace mosaiku {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr int kSequenceParameterSet = 33;
constexpr std::size_t kNalHeaderBytes = 2;
// Enough of a sequence parameter set for every field read here: up to its
// conformance window, at most 1249 bits (157 bytes) of payload, less than 240
// bytes with an emulation prevention byte after every two others.
constexpr std::size_t kSequenceParameterSetPrefix = 512;
constexpr std::size_t kDataLengthBytes = 4;

// The payload without the emulation prevention bytes (a 3 after two zeros).
std::vector<std::uint8_t> PayloadOf(Bytes nal) {
  std::vector<std::uint8_t> payload;
  if (nal.size() <= kNalHeaderBytes) {
    return payload;
  }
  int zeros = 0;
  for (const std::uint8_t byte : nal.subspan(kNalHeaderBytes)) {
    if (zeros >= 2 && byte == 3) {
      zeros = 0;
      continue;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    payload.push_back(byte);
  }
  return payload;
}

// Bits read from the most significant on; a read past the end marks the
// reader failed and gives 0.
class BitReader {
 public:
  explicit BitReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  std::uint32_t Bits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      if (at_ >= bytes_.size() * 8) {
        failed_ = true;
        return 0;
      }
      value = value << 1 | (bytes_[at_ / 8] >> (7 - at_ % 8) & 1);
      ++at_;
    }
    return value;
  }
  void Skip(std::size_t count) {
    at_ += count;
    failed_ = failed_ || at_ > bytes_.size() * 8;
  }
  // ue(v): an unsigned Exp-Golomb code, here of at most 32 significant bits.
  std::uint32_t Unsigned() {
    int leadingZeros = 0;
    while (!failed_ && Bits(1) == 0) {
      if (++leadingZeros > 31) {
        failed_ = true;
        return 0;
      }
    }
    return std::uint32_t((std::uint64_t{1} << leadingZeros) - 1 + Bits(leadingZeros));
  }
  bool Failed() const { return failed_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// `upperSubLayers`: the sub-layers above the lowest (sps_max_sub_layers_minus1).
void SkipProfileTierLevel(BitReader& bits, int upperSubLayers) {
  constexpr int kGeneralProfileAndLevelBits = 96;
  constexpr int kSubLayerProfileBits = 88;
  constexpr int kSubLayerLevelBits = 8;
  constexpr int kMostSubLayers = 8;
  bits.Skip(kGeneralProfileAndLevelBits);
  std::vector<std::uint32_t> present;  // per sub-layer: profile (bit 1) and level (bit 0)
  for (int layer = 0; layer < upperSubLayers; ++layer) {
    present.push_back(bits.Bits(2));
  }
  if (upperSubLayers > 0) {
    bits.Skip(2 * std::size_t(kMostSubLayers - upperSubLayers));
  }
  for (const std::uint32_t flags : present) {
    bits.Skip((flags & 2 ? kSubLayerProfileBits : 0) + (flags & 1 ? kSubLayerLevelBits : 0));
  }
}

std::optional<PictureSize> SizeOfSequenceParameterSet(Bytes nal) {
  const std::vector<std::uint8_t> payload = PayloadOf(nal);
  BitReader bits(payload);
  bits.Skip(4);  // sps_video_parameter_set_id
  const int upperSubLayers = int(bits.Bits(3));
  bits.Skip(1);  // sps_temporal_id_nesting_flag
  SkipProfileTierLevel(bits, upperSubLayers);
  bits.Unsigned();  // sps_seq_parameter_set_id
  const std::uint32_t chromaFormat = bits.Unsigned();
  const bool separateColourPlanes = chromaFormat == 3 && bits.Bits(1) == 1;
  const std::uint64_t width = bits.Unsigned();
  const std::uint64_t height = bits.Unsigned();
  std::uint64_t left = 0, right = 0, top = 0, bottom = 0;
  if (bits.Bits(1) == 1) {  // conformance_window_flag
    left = bits.Unsigned();
    right = bits.Unsigned();
    top = bits.Unsigned();
    bottom = bits.Unsigned();
  }
  if (bits.Failed() || chromaFormat > 3) {
    return std::nullopt;
  }
  // The window counts chroma samples: two luma samples a side where chroma is halved.
  const bool chromaPlanes = chromaFormat != 0 && !separateColourPlanes;
  const std::uint64_t unitWidth = chromaPlanes && chromaFormat < 3 ? 2 : 1;
  const std::uint64_t unitHeight = chromaPlanes && chromaFormat == 1 ? 2 : 1;
  const std::uint64_t cutWidth = unitWidth * (left + right);
  const std::uint64_t cutHeight = unitHeight * (top + bottom);
  if (cutWidth >= width || cutHeight >= height) {
    return std::nullopt;
  }
  return PictureSize{std::uint32_t(width - cutWidth), std::uint32_t(height - cutHeight)};
}

// The one size that the sequence parameter sets among the NAL units taken
// declare; each unit is taken by its first bytes and its length.
class DeclaredSizeOfTheSets {
 public:
  void Take(Bytes start, std::size_t length) {
    if (length == 0 || !readable_) {
      return;  // libheif drops empty units from the `hvcC` box; the decoder skips them
    }
    // A unit too short for its header is not told here as the decoder reads it.
    if (length < kNalHeaderBytes || start.size() < kNalHeaderBytes) {
      readable_ = false;
      return;
    }
    if ((start[0] >> 1 & 0x3F) != kSequenceParameterSet) {
      return;
    }
    const std::optional<PictureSize> declared = SizeOfSequenceParameterSet(start);
    readable_ = declared && (!size_ || *size_ == *declared);
    size_ = declared;
  }
  std::optional<PictureSize> Size() const { return readable_ ? size_ : std::nullopt; }
  bool Readable() const { return readable_; }

 private:
  std::optional<PictureSize> size_;
  bool readable_ = true;
};

// The NAL units of an `hvcC` body: after 22 bytes of profile and format
// fields, arrays of units of one type, each unit after a 2-byte length.
// False where the body is cut short.
bool TakeConfigurationNalUnits(Bytes configuration, DeclaredSizeOfTheSets& sets) {
  constexpr std::size_t kFieldBytes = 22;
  std::size_t at = kFieldBytes;
  const auto take = [&](std::size_t bytes) -> std::optional<std::uint32_t> {
    if (at > configuration.size() || bytes > configuration.size() - at) {
      return std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      value = value << 8 | configuration[at++];
    }
    return value;
  };
  const std::optional<std::uint32_t> arrays = take(1);
  if (!arrays) {
    return false;
  }
  for (std::uint32_t array = 0; array < *arrays; ++array) {
    const std::optional<std::uint32_t> type = take(1);
    const std::optional<std::uint32_t> count = type ? take(2) : std::nullopt;
    if (!count) {
      return false;
    }
    for (std::uint32_t unit = 0; unit < *count; ++unit) {
      const std::optional<std::uint32_t> length = take(2);
      if (!length || *length > configuration.size() - at) {
        return false;
      }
      sets.Take(configuration.subspan(at, *length), *length);
      at += *length;
    }
  }
  return true;
}

// An item's data as libheif joins its pieces, read in place from the front.
class JoinedPieces {
 public:
  explicit JoinedPieces(const std::vector<Bytes>& pieces) : pieces_(pieces) {
    for (const Bytes piece : pieces) {
      remaining_ += piece.size();
    }
  }

  std::size_t Remaining() const { return remaining_; }

  // Passes the next `count` bytes, copying the first `kept` of them into
  // `into`; `count` must not pass what remains.
  void Take(std::size_t count, std::size_t kept, std::vector<std::uint8_t>& into) {
    into.clear();
    remaining_ -= count;
    while (count > 0) {
      const Bytes piece = pieces_[piece_].subspan(at_);
      if (piece.empty()) {
        ++piece_;
        at_ = 0;
        continue;
      }
      const std::size_t taken = std::min(count, piece.size());
      const std::size_t copied = std::min(taken, kept - std::min(kept, into.size()));
      into.insert(into.end(), piece.begin(), piece.begin() + long(copied));
      at_ += taken;
      count -= taken;
    }
  }

 private:
  const std::vector<Bytes>& pieces_;
  std::size_t piece_ = 0;
  std::size_t at_ = 0;
  std::size_t remaining_ = 0;
};

// The NAL units of an item's data, each after a 4-byte length. A unit cut
// short (a file cut short) ends them: libheif refuses to hand the decoder such
// data and fails with its own reason.
void TakeDataNalUnits(const std::vector<Bytes>& pieces, DeclaredSizeOfTheSets& sets) {
  JoinedPieces data(pieces);
  std::vector<std::uint8_t> bytes;
  while (sets.Readable() && data.Remaining() >= kDataLengthBytes) {
    data.Take(kDataLengthBytes, kDataLengthBytes, bytes);
    const std::size_t length = std::size_t(bytes[0]) << 24 | std::size_t(bytes[1]) << 16 |
                               std::size_t(bytes[2]) << 8 | std::size_t(bytes[3]);
    if (length > data.Remaining()) {
      return;
    }
    data.Take(length, kSequenceParameterSetPrefix, bytes);
    sets.Take(bytes, length);
  }
}

}  // namespace

std::optional<PictureSize> HevcPictureSize(Bytes configuration,
                                           const std::vector<Bytes>& codedData) {
  DeclaredSizeOfTheSets sets;
  if (!TakeConfigurationNalUnits(configuration, sets)) {
    return std::nullopt;
  }
  TakeDataNalUnits(codedData, sets);
  return sets.Size();
}

std::optional<PictureSize> HevcPictureSize(Bytes configuration, Bytes codedData) {
  return HevcPictureSize(configuration, std::vector<Bytes>{codedData});
}

}  // namespace mosaiku

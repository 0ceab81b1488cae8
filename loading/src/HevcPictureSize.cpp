// Reads as much of HEVC's sequence parameter set (ITU-T H.265, 7.3.2.2) as
// leads to the picture's size and conformance window.
#include "HevcPictureSize.h"

#include <vector>

namespace mosaiku {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr int kSequenceParameterSet = 33;
constexpr std::size_t kNalHeaderBytes = 2;

int NalUnitType(Bytes nal) {
  return nal.empty() ? -1 : nal[0] >> 1 & 0x3F;
}

// The payload without the emulation prevention bytes (a 3 after two zeros).
std::vector<std::uint8_t> PayloadOf(Bytes nal) {
  std::vector<std::uint8_t> payload;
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

// The NAL units of an `hvcC` body: after 22 bytes of profile and format
// fields, arrays of units of one type, each unit after a 2-byte length.
std::optional<std::vector<Bytes>> ConfigurationNalUnits(Bytes configuration) {
  constexpr std::size_t kFieldBytes = 22;
  if (configuration.size() <= kFieldBytes) {
    return std::nullopt;
  }
  std::size_t at = kFieldBytes;
  const auto take = [&](std::size_t bytes) -> std::optional<std::uint32_t> {
    if (bytes > configuration.size() - at) {
      return std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      value = value << 8 | configuration[at++];
    }
    return value;
  };
  std::vector<Bytes> units;
  const std::uint32_t arrays = *take(1);
  for (std::uint32_t array = 0; array < arrays; ++array) {
    const std::optional<std::uint32_t> type = take(1);
    const std::optional<std::uint32_t> count = type ? take(2) : std::nullopt;
    for (std::uint32_t unit = 0; count && unit < *count; ++unit) {
      const std::optional<std::uint32_t> length = take(2);
      if (!length || *length > configuration.size() - at) {
        return std::nullopt;
      }
      units.push_back(configuration.subspan(at, *length));
      at += *length;
    }
    if (!count) {
      return std::nullopt;
    }
  }
  return units;
}

// The NAL units of an item's data, each after a 4-byte length. A unit cut
// short (a file cut short) ends them: libheif refuses to hand the decoder such
// data and fails with its own reason.
std::vector<Bytes> DataNalUnits(Bytes data) {
  std::vector<Bytes> units;
  while (data.size() >= 4) {
    const std::size_t length = std::size_t(data[0]) << 24 | std::size_t(data[1]) << 16 |
                               std::size_t(data[2]) << 8 | std::size_t(data[3]);
    if (length > data.size() - 4) {
      break;
    }
    units.push_back(data.subspan(4, length));
    data = data.subspan(4 + length);
  }
  return units;
}

}  // namespace

std::optional<PictureSize> HevcPictureSize(Bytes configuration, Bytes codedData) {
  const std::optional<std::vector<Bytes>> fromConfiguration = ConfigurationNalUnits(configuration);
  if (!fromConfiguration) {
    return std::nullopt;
  }
  const std::vector<Bytes> fromData = DataNalUnits(codedData);
  std::optional<PictureSize> size;
  for (const std::vector<Bytes>* units : {&*fromConfiguration, &fromData}) {
    for (const Bytes unit : *units) {
      if (NalUnitType(unit) != kSequenceParameterSet) {
        continue;
      }
      const std::optional<PictureSize> declared = SizeOfSequenceParameterSet(unit);
      if (!declared || (size && *size != *declared)) {
        return std::nullopt;
      }
      size = declared;
    }
  }
  return size;
}

}  // namespace mosaiku

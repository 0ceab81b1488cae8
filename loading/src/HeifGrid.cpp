// A reader of the few boxes of an ISO base media file that describe the
// primary picture's grid (ISO/IEC 14496-12 and 23008-12). Every read is
// bounded by its box; anything out of place ends the reading with nothing.
#include "HeifGrid.h"

#include <map>

namespace mosaiku {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint32_t FourCc(const char (&name)[5]) {
  return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
         std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

// Big-endian fields read in order; a read past the end marks the reader
// failed and gives 0.
class FieldReader {
 public:
  explicit FieldReader(Bytes bytes) : bytes_(bytes) {}

  std::uint64_t Read(std::size_t size) {
    if (size > 8 || size > bytes_.size() - at_) {
      failed_ = true;
      at_ = bytes_.size();
      return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      value = value << 8 | bytes_[at_++];
    }
    return value;
  }
  std::uint32_t U8() { return std::uint32_t(Read(1)); }
  std::uint32_t U16() { return std::uint32_t(Read(2)); }
  std::uint32_t U32() { return std::uint32_t(Read(4)); }
  Bytes Rest() const { return bytes_.subspan(at_); }
  bool Failed() const { return failed_; }

 private:
  Bytes bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

struct Box {
  std::uint32_t type = 0;
  Bytes body;
};

// The boxes laid one after another in `bytes`; nothing if one overruns them.
std::optional<std::vector<Box>> BoxesIn(Bytes bytes) {
  std::vector<Box> boxes;
  while (!bytes.empty()) {
    FieldReader header(bytes);
    std::uint64_t size = header.U32();
    const std::uint32_t type = header.U32();
    std::size_t headerBytes = 8;
    if (size == 1) {
      size = header.Read(8);
      headerBytes = 16;
    } else if (size == 0) {
      size = bytes.size();  // the last box, to the end of the file
    }
    if (header.Failed() || size < headerBytes || size > bytes.size()) {
      return std::nullopt;
    }
    boxes.push_back({type, bytes.subspan(headerBytes, std::size_t(size) - headerBytes)});
    bytes = bytes.subspan(std::size_t(size));
  }
  return boxes;
}

const Box* Find(const std::vector<Box>& boxes, std::uint32_t type) {
  for (const Box& box : boxes) {
    if (box.type == type) {
      return &box;
    }
  }
  return nullptr;
}

// A full box starts with a version byte and three bytes of flags.
struct FullBox {
  int version = 0;
  std::uint32_t flags = 0;
  FieldReader fields;
};

std::optional<FullBox> FullBoxOf(const Box& box) {
  FieldReader fields(box.body);
  const std::uint32_t versionAndFlags = fields.U32();
  if (fields.Failed()) {
    return std::nullopt;
  }
  return FullBox{int(versionAndFlags >> 24), versionAndFlags & 0xFFFFFF, fields};
}

std::optional<std::uint32_t> PrimaryItem(const Box& pitm) {
  std::optional<FullBox> box = FullBoxOf(pitm);
  if (!box) {
    return std::nullopt;
  }
  const std::uint32_t item = box->version == 0 ? box->fields.U16() : box->fields.U32();
  return box->fields.Failed() ? std::nullopt : std::optional(item);
}

// The type of `item` from its `infe` entry (versions 2 and 3 carry one).
std::optional<std::uint32_t> ItemType(const Box& iinf, std::uint32_t item) {
  std::optional<FullBox> list = FullBoxOf(iinf);
  if (!list) {
    return std::nullopt;
  }
  list->fields.Read(list->version == 0 ? 2 : 4);  // the entry count
  const std::optional<std::vector<Box>> entries = BoxesIn(list->fields.Rest());
  if (list->fields.Failed() || !entries) {
    return std::nullopt;
  }
  for (const Box& entry : *entries) {
    std::optional<FullBox> infe = entry.type == FourCc("infe") ? FullBoxOf(entry) : std::nullopt;
    if (!infe || infe->version < 2) {
      continue;
    }
    const std::uint32_t id = infe->version == 2 ? infe->fields.U16() : infe->fields.U32();
    infe->fields.U16();  // item_protection_index
    const std::uint32_t type = infe->fields.U32();
    if (!infe->fields.Failed() && id == item) {
      return type;
    }
  }
  return std::nullopt;
}

// The items `item` derives from, in order (its `dimg` references).
std::optional<std::vector<std::uint32_t>> DerivedFrom(const Box& iref, std::uint32_t item) {
  std::optional<FullBox> references = FullBoxOf(iref);
  const std::optional<std::vector<Box>> kinds =
      references ? BoxesIn(references->fields.Rest()) : std::nullopt;
  if (!kinds) {
    return std::nullopt;
  }
  const std::size_t idBytes = references->version == 0 ? 2 : 4;
  for (const Box& kind : *kinds) {
    FieldReader fields(kind.body);
    const auto from = std::uint32_t(fields.Read(idBytes));
    const std::uint32_t count = fields.U16();
    if (kind.type != FourCc("dimg") || from != item) {
      continue;
    }
    std::vector<std::uint32_t> tiles;
    for (std::uint32_t index = 0; index < count && !fields.Failed(); ++index) {
      tiles.push_back(std::uint32_t(fields.Read(idBytes)));
    }
    return fields.Failed() ? std::nullopt : std::optional(tiles);
  }
  return std::vector<std::uint32_t>{};
}

// Each item's `ispe` size, through its property associations.
std::optional<std::map<std::uint32_t, HeifGrid::Tile>> DeclaredSizes(const Box& iprp) {
  const std::optional<std::vector<Box>> parts = BoxesIn(iprp.body);
  const Box* ipcoBox = parts ? Find(*parts, FourCc("ipco")) : nullptr;
  const std::optional<std::vector<Box>> properties =
      ipcoBox ? BoxesIn(ipcoBox->body) : std::nullopt;
  if (!properties) {
    return std::nullopt;
  }
  std::map<std::uint32_t, HeifGrid::Tile> sizes;
  for (const Box& part : *parts) {
    std::optional<FullBox> ipma = part.type == FourCc("ipma") ? FullBoxOf(part) : std::nullopt;
    if (!ipma) {
      continue;
    }
    const std::uint32_t entries = ipma->fields.U32();
    for (std::uint32_t entry = 0; entry < entries && !ipma->fields.Failed(); ++entry) {
      const std::uint32_t item = ipma->version < 1 ? ipma->fields.U16() : ipma->fields.U32();
      const std::uint32_t associations = ipma->fields.U8();
      for (std::uint32_t association = 0; association < associations; ++association) {
        // One based; the top bit says whether the property is essential.
        const std::uint32_t index =
            (ipma->flags & 1) ? ipma->fields.U16() & 0x7FFF : ipma->fields.U8() & 0x7F;
        if (index == 0 || index > properties->size()) {
          continue;
        }
        const Box& property = (*properties)[index - 1];
        std::optional<FullBox> ispe =
            property.type == FourCc("ispe") ? FullBoxOf(property) : std::nullopt;
        if (ispe) {
          const std::uint32_t width = ispe->fields.U32();
          const std::uint32_t height = ispe->fields.U32();
          if (!ispe->fields.Failed()) {
            sizes[item] = {width, height};
          }
        }
      }
    }
    if (ipma->fields.Failed()) {
      return std::nullopt;
    }
  }
  return sizes;
}

// The first bytes of `item`'s data, located by the `iloc` box: in the file
// (construction method 0) or in the `idat` box (method 1).
std::optional<std::vector<std::uint8_t>> ItemData(Bytes file, const Box& iloc, const Box* idat,
                                                  std::uint32_t item, std::size_t most) {
  std::optional<FullBox> locations = FullBoxOf(iloc);
  if (!locations || locations->version > 2) {
    return std::nullopt;
  }
  FieldReader& fields = locations->fields;
  const int version = locations->version;
  const std::uint32_t sizes = fields.U16();
  const std::size_t offsetBytes = sizes >> 12;
  const std::size_t lengthBytes = sizes >> 8 & 0xF;
  const std::size_t baseOffsetBytes = sizes >> 4 & 0xF;
  const std::size_t indexBytes = version == 0 ? 0 : sizes & 0xF;
  const std::uint32_t count = version < 2 ? fields.U16() : fields.U32();
  for (std::uint32_t entry = 0; entry < count && !fields.Failed(); ++entry) {
    const std::uint32_t id = version < 2 ? fields.U16() : fields.U32();
    const std::uint32_t method = version == 0 ? 0 : fields.U16() & 0xF;
    fields.U16();  // data_reference_index
    const std::uint64_t base = fields.Read(baseOffsetBytes);
    const std::uint32_t extents = fields.U16();
    std::vector<std::uint8_t> data;
    for (std::uint32_t extent = 0; extent < extents && !fields.Failed(); ++extent) {
      fields.Read(indexBytes);
      const std::uint64_t offset = base + fields.Read(offsetBytes);
      std::uint64_t length = fields.Read(lengthBytes);
      if (id != item || data.size() >= most) {
        continue;
      }
      const Bytes source = method == 0 ? file : method == 1 && idat ? idat->body : Bytes();
      if (method > 1 || offset > source.size()) {
        return std::nullopt;
      }
      if (length == 0 || length > source.size() - offset) {
        length = source.size() - offset;  // 0: the rest of the source
      }
      const Bytes piece = source.subspan(std::size_t(offset), std::size_t(length));
      data.insert(data.end(), piece.begin(), piece.end());
    }
    if (id == item && !fields.Failed()) {
      return data;
    }
  }
  return std::nullopt;
}

// The grid's own description: a version, flags (bit 0: 32-bit sizes), the
// rows and columns less one, and the declared size.
bool ReadGridDescription(const std::vector<std::uint8_t>& data, HeifGrid& grid) {
  FieldReader fields(data);
  fields.U8();  // version
  const std::size_t sizeBytes = (fields.U8() & 1) ? 4 : 2;
  grid.rows = int(fields.U8()) + 1;
  grid.columns = int(fields.U8()) + 1;
  grid.width = std::uint32_t(fields.Read(sizeBytes));
  grid.height = std::uint32_t(fields.Read(sizeBytes));
  return !fields.Failed();
}

}  // namespace

std::optional<HeifGrid> PrimaryGridOf(std::span<const std::uint8_t> file) {
  const std::optional<std::vector<Box>> top = BoxesIn(file);
  const Box* metaBox = top ? Find(*top, FourCc("meta")) : nullptr;
  std::optional<FullBox> meta = metaBox ? FullBoxOf(*metaBox) : std::nullopt;
  const std::optional<std::vector<Box>> parts = meta ? BoxesIn(meta->fields.Rest()) : std::nullopt;
  if (!parts) {
    return std::nullopt;
  }
  const Box* pitm = Find(*parts, FourCc("pitm"));
  const Box* iinf = Find(*parts, FourCc("iinf"));
  const Box* iref = Find(*parts, FourCc("iref"));
  const Box* iprp = Find(*parts, FourCc("iprp"));
  const Box* iloc = Find(*parts, FourCc("iloc"));
  const std::optional<std::uint32_t> primary = pitm ? PrimaryItem(*pitm) : std::nullopt;
  if (!primary || !iinf || ItemType(*iinf, *primary) != FourCc("grid") || !iloc) {
    return std::nullopt;
  }
  HeifGrid grid;
  constexpr std::size_t kLongestDescription = 12;
  const std::optional<std::vector<std::uint8_t>> description =
      ItemData(file, *iloc, Find(*parts, FourCc("idat")), *primary, kLongestDescription);
  if (!description || !ReadGridDescription(*description, grid)) {
    return std::nullopt;
  }
  const std::optional<std::vector<std::uint32_t>> tiles =
      iref ? DerivedFrom(*iref, *primary) : std::vector<std::uint32_t>{};
  const std::optional<std::map<std::uint32_t, HeifGrid::Tile>> sizes =
      iprp ? DeclaredSizes(*iprp) : std::map<std::uint32_t, HeifGrid::Tile>{};
  if (!tiles || !sizes) {
    return std::nullopt;
  }
  for (const std::uint32_t tile : *tiles) {
    const auto size = sizes->find(tile);
    grid.tiles.push_back(size == sizes->end() ? HeifGrid::Tile{} : size->second);
  }
  return grid;
}

}  // namespace mosaiku

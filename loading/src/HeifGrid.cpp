// A reader of the few boxes of an ISO base media file that describe the
// primary picture's grid (ISO/IEC 14496-12 and 23008-12). Every read is
// bounded by its box, and the boxes are taken as libheif 1.15 takes them, so
// that the grid read here is the grid libheif decodes.
#include "HeifGrid.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>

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

// The box at the start of `bytes` and the bytes it takes, read as libheif
// reads a box: nothing where its header is cut short, its size is smaller
// than its header (0, "up to the end of the file", among them) or runs past
// `bytes`.
std::optional<std::pair<Box, std::size_t>> FirstBox(Bytes bytes) {
  FieldReader header(bytes);
  std::uint64_t size = header.U32();
  const std::uint32_t type = header.U32();
  std::size_t headerBytes = 8;
  if (size == 1) {
    size = header.Read(8);
    headerBytes += 8;
  }
  if (type == FourCc("uuid")) {
    header.Read(8);  // the extended type
    header.Read(8);
    headerBytes += 16;
  }
  if (header.Failed() || size < headerBytes || size > bytes.size()) {
    return std::nullopt;
  }
  const Box box{type, bytes.subspan(headerBytes, std::size_t(size) - headerBytes)};
  return std::pair(box, std::size_t(size));
}

// The boxes laid one after another in `bytes`; nothing if one cannot be read.
std::optional<std::vector<Box>> BoxesIn(Bytes bytes) {
  std::vector<Box> boxes;
  while (!bytes.empty()) {
    const std::optional<std::pair<Box, std::size_t>> box = FirstBox(bytes);
    if (!box) {
      return std::nullopt;
    }
    boxes.push_back(box->first);
    bytes = bytes.subspan(box->second);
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

// One reference of an `iref` box: of a kind (its box type), from an item to others.
struct Reference {
  std::uint32_t type = 0;
  std::uint32_t from = 0;
  std::vector<std::uint32_t> to;
};

// The references of an `iref` box as libheif reads them: one after another,
// each as long as its count of items makes it, whatever size its header
// gives; a list that the end of the box cuts short ends there. Nothing where
// a reference cannot be read, which fails the whole `meta` box for libheif.
std::optional<std::vector<Reference>> ReferencesIn(const Box& iref) {
  std::optional<FullBox> box = FullBoxOf(iref);
  if (!box) {
    return std::nullopt;
  }
  FieldReader& fields = box->fields;
  const std::size_t idBytes = box->version == 0 ? 2 : 4;
  std::vector<Reference> references;
  while (!fields.Rest().empty() && !fields.Failed()) {
    const std::uint32_t size = fields.U32();
    Reference reference{.type = fields.U32(), .from = 0, .to = {}};
    fields.Read(size == 1 ? 8 : 0);  // a 64-bit size
    if (reference.type == FourCc("uuid")) {
      fields.Read(8);  // the extended type
      fields.Read(8);
    }
    reference.from = std::uint32_t(fields.Read(idBytes));
    const std::uint32_t count = fields.U16();
    for (std::uint32_t index = 0; index < count && !fields.Failed(); ++index) {
      reference.to.push_back(std::uint32_t(fields.Read(idBytes)));
      if (fields.Rest().empty()) {
        break;
      }
    }
    references.push_back(std::move(reference));
  }
  return fields.Failed() ? std::nullopt : std::optional(references);
}

// The items `item` derives from, in order: its first `dimg` reference.
std::vector<std::uint32_t> DerivedFrom(const std::vector<Reference>& references,
                                       std::uint32_t item) {
  for (const Reference& reference : references) {
    if (reference.type == FourCc("dimg") && reference.from == item) {
      return reference.to;
    }
  }
  return {};
}

// The auxiliary pictures of `item` (its alpha plane among them): those with
// an `auxl` reference to it alone.
std::vector<std::uint32_t> AuxiliariesOf(const std::vector<Reference>& references,
                                         std::uint32_t item) {
  std::vector<std::uint32_t> auxiliaries;
  for (const Reference& reference : references) {
    if (reference.type == FourCc("auxl") && reference.to == std::vector{item}) {
      auxiliaries.push_back(reference.from);
    }
  }
  return auxiliaries;
}

// The properties of each item, in the order its first association lists
// them: libheif looks no further than an item's first entry in the `ipma`
// boxes. Nothing where an association names a property that is not there.
std::optional<std::map<std::uint32_t, std::vector<Box>>> PropertiesOfItems(const Box& iprp) {
  const std::optional<std::vector<Box>> parts = BoxesIn(iprp.body);
  const Box* ipcoBox = parts ? Find(*parts, FourCc("ipco")) : nullptr;
  const std::optional<std::vector<Box>> properties =
      ipcoBox ? BoxesIn(ipcoBox->body) : std::nullopt;
  if (!properties) {
    return std::nullopt;
  }
  std::map<std::uint32_t, std::vector<Box>> ofItems;
  for (const Box& part : *parts) {
    std::optional<FullBox> ipma = part.type == FourCc("ipma") ? FullBoxOf(part) : std::nullopt;
    if (!ipma) {
      continue;
    }
    const std::uint32_t entries = ipma->fields.U32();
    for (std::uint32_t entry = 0; entry < entries && !ipma->fields.Failed(); ++entry) {
      const std::uint32_t item = ipma->version < 1 ? ipma->fields.U16() : ipma->fields.U32();
      const bool first = !ofItems.contains(item);
      std::vector<Box>& ofItem = ofItems[item];
      const std::uint32_t associations = ipma->fields.U8();
      for (std::uint32_t association = 0; association < associations; ++association) {
        // One based, 0 for none; the top bit says whether the property is essential.
        const std::uint32_t index =
            (ipma->flags & 1) ? ipma->fields.U16() & 0x7FFF : ipma->fields.U8() & 0x7F;
        if (index > properties->size()) {
          return std::nullopt;
        }
        if (first && index > 0) {
          ofItem.push_back((*properties)[index - 1]);
        }
      }
    }
    if (ipma->fields.Failed()) {
      return std::nullopt;
    }
  }
  return ofItems;
}

// An item's size as its last `ispe` property declares it; 0 x 0 where it has none.
PictureSize DeclaredSize(const std::vector<Box>& properties) {
  PictureSize size;
  for (const Box& property : properties) {
    std::optional<FullBox> ispe =
        property.type == FourCc("ispe") ? FullBoxOf(property) : std::nullopt;
    if (ispe) {
      const std::uint32_t width = ispe->fields.U32();
      const std::uint32_t height = ispe->fields.U32();
      if (!ispe->fields.Failed()) {
        size = {width, height};
      }
    }
  }
  return size;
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

// The parts of a `meta` box; nothing where they overrun it.
std::optional<std::vector<Box>> MetaParts(const Box& meta) {
  std::optional<FullBox> header = FullBoxOf(meta);
  return header ? BoxesIn(header->fields.Rest()) : std::nullopt;
}

// The top-level boxes libheif takes: it reads them in order and stops at the
// first it cannot read, keeping those before it. So junk after the last box,
// or an `mdat` box cut short by a broken download, ends the reading there.
std::vector<Box> TopLevelBoxes(Bytes file) {
  std::vector<Box> boxes;
  while (const std::optional<std::pair<Box, std::size_t>> box = FirstBox(file)) {
    if (box->first.type == FourCc("meta") && !MetaParts(box->first)) {
      break;
    }
    boxes.push_back(box->first);
    file = file.subspan(box->second);
  }
  return boxes;
}

// A tile's sizes: where libheif places it and, for an HEVC tile that is
// neither turned nor cropped, the size its decoder makes of it.
HeifGrid::Tile TileOf(Bytes file, const std::vector<Box>& meta, std::uint32_t item,
                      const std::vector<Box>& properties) {
  HeifGrid::Tile tile{.declared = DeclaredSize(properties), .coded = std::nullopt};
  const Box* iinf = Find(meta, FourCc("iinf"));
  const Box* configuration = Find(properties, FourCc("hvcC"));
  if (!configuration || ItemType(*iinf, item) != FourCc("hvc1") ||
      Find(properties, FourCc("irot")) || Find(properties, FourCc("clap"))) {
    return tile;
  }
  const std::optional<std::vector<std::uint8_t>> data =
      ItemData(file, *Find(meta, FourCc("iloc")), Find(meta, FourCc("idat")), item,
               std::numeric_limits<std::size_t>::max());
  if (data) {
    tile.coded = HevcPictureSize(configuration->body, *data);
  }
  return tile;
}

// The description, tiles and properties of the grid `item`; false where one
// of them cannot be read.
bool ReadGrid(Bytes file, const std::vector<Box>& meta, const std::vector<Reference>& references,
              std::uint32_t item, HeifGrid& grid) {
  const Box* iloc = Find(meta, FourCc("iloc"));
  const Box* iprp = Find(meta, FourCc("iprp"));
  constexpr std::size_t kLongestDescription = 12;
  const std::optional<std::vector<std::uint8_t>> description =
      iloc ? ItemData(file, *iloc, Find(meta, FourCc("idat")), item, kLongestDescription)
           : std::nullopt;
  const std::optional<std::map<std::uint32_t, std::vector<Box>>> properties =
      iprp ? PropertiesOfItems(*iprp) : std::nullopt;
  if (!description || !ReadGridDescription(*description, grid) || !properties) {
    return false;
  }
  for (const std::uint32_t tile : DerivedFrom(references, item)) {
    const auto ofTile = properties->find(tile);
    grid.tiles.push_back(TileOf(file, meta, tile,
                                ofTile == properties->end() ? std::vector<Box>{} : ofTile->second));
  }
  return true;
}

}  // namespace

std::vector<HeifGrid> GridsOfThePrimaryPicture(std::span<const std::uint8_t> file) {
  const std::vector<Box> top = TopLevelBoxes(file);
  const auto lastMeta = std::find_if(top.rbegin(), top.rend(),
                                     [](const Box& box) { return box.type == FourCc("meta"); });
  const std::optional<std::vector<Box>> meta =
      lastMeta == top.rend() ? std::nullopt : MetaParts(*lastMeta);
  const Box* pitm = meta ? Find(*meta, FourCc("pitm")) : nullptr;
  const Box* iinf = meta ? Find(*meta, FourCc("iinf")) : nullptr;
  const Box* iref = meta ? Find(*meta, FourCc("iref")) : nullptr;
  const std::optional<std::uint32_t> primary = pitm ? PrimaryItem(*pitm) : std::nullopt;
  if (!primary || !iinf) {
    return {};
  }
  const std::optional<std::vector<Reference>> references =
      iref ? ReferencesIn(*iref) : std::vector<Reference>{};
  // libheif decodes with a picture its auxiliary pictures (the alpha plane it
  // lays over it) and, for a derived picture, the pictures it is made of.
  std::vector<std::uint32_t> pictures = {*primary};
  std::set<std::uint32_t> seen;
  std::vector<HeifGrid> grids;
  for (std::size_t next = 0; next < pictures.size(); ++next) {
    const std::uint32_t picture = pictures[next];
    if (!seen.insert(picture).second) {
      continue;
    }
    const std::optional<std::uint32_t> type = ItemType(*iinf, picture);
    if (type == FourCc("grid")) {
      HeifGrid grid;
      grid.read = references && ReadGrid(file, *meta, *references, picture, grid);
      grids.push_back(std::move(grid));
    }
    if (references) {
      const std::vector<std::uint32_t> auxiliaries = AuxiliariesOf(*references, picture);
      const std::vector<std::uint32_t> parts = DerivedFrom(*references, picture);
      pictures.insert(pictures.end(), auxiliaries.begin(), auxiliaries.end());
      pictures.insert(pictures.end(), parts.begin(), parts.end());
    }
  }
  return grids;
}

}  // namespace mosaiku

// A reader of the few boxes of an ISO base media file that describe the
// primary picture's derived pictures (ISO/IEC 14496-12 and 23008-12). Every
// read is bounded by its box, and the boxes are taken as libheif 1.15 takes
// them, so that the grids and overlays read here are the ones libheif decodes.
#include "HeifGrid.h"

#include <algorithm>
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
  // libheif reads the fields of `iloc` 4 or 8 bytes wide, and none of any other width.
  std::uint64_t LocationField(std::size_t size) { return size == 4 || size == 8 ? Read(size) : 0; }
  Bytes Rest() const { return bytes_.subspan(at_); }
  bool AtEnd() const { return at_ == bytes_.size(); }
  bool Failed() const { return failed_; }

 private:
  Bytes bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

struct Box {
  std::uint32_t type = 0;
  Bytes body;
  std::size_t headerBytes = 0;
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
  const Box box{type, bytes.subspan(headerBytes, std::size_t(size) - headerBytes), headerBytes};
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

// libheif takes the first of a box's parts of a type.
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

// The type of each item from its `infe` entry (versions 2 and up carry one;
// an earlier entry has none), the first entry of an item standing. Nothing
// where an entry cannot be read, which fails the whole `meta` box for libheif.
std::optional<std::map<std::uint32_t, std::uint32_t>> ItemTypes(const Box& iinf) {
  std::optional<FullBox> list = FullBoxOf(iinf);
  if (!list) {
    return std::nullopt;
  }
  list->fields.Read(list->version == 0 ? 2 : 4);  // the entry count
  const std::optional<std::vector<Box>> entries = BoxesIn(list->fields.Rest());
  if (list->fields.Failed() || !entries) {
    return std::nullopt;
  }
  std::map<std::uint32_t, std::uint32_t> types;
  for (const Box& entry : *entries) {
    std::optional<FullBox> infe = entry.type == FourCc("infe") ? FullBoxOf(entry) : std::nullopt;
    if (entry.type == FourCc("infe") && !infe) {
      return std::nullopt;
    }
    if (!infe) {
      continue;
    }
    FieldReader& fields = infe->fields;
    if (infe->version < 2) {
      types.emplace(fields.U16(), 0);
    } else {
      const std::uint32_t id = infe->version == 2 ? fields.U16() : fields.U32();
      fields.U16();  // item_protection_index
      types.emplace(id, fields.U32());
    }
    if (fields.Failed()) {
      return std::nullopt;
    }
  }
  return types;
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

// The references that lead from a picture to those libheif decodes with it,
// by item: the items it derives from, in order (its first `dimg` reference),
// and its auxiliary pictures, the alpha plane among them (those with an
// `auxl` reference to it alone).
struct PictureReferences {
  std::map<std::uint32_t, std::vector<std::uint32_t>> derivedFrom;
  std::map<std::uint32_t, std::vector<std::uint32_t>> auxiliariesOf;

  explicit PictureReferences(const std::vector<Reference>& references) {
    for (const Reference& reference : references) {
      if (reference.type == FourCc("dimg")) {
        derivedFrom.emplace(reference.from, reference.to);
      } else if (reference.type == FourCc("auxl") && reference.to.size() == 1) {
        auxiliariesOf[reference.to.front()].push_back(reference.from);
      }
    }
  }
  const std::vector<std::uint32_t>& DerivedFrom(std::uint32_t item) const {
    static const std::vector<std::uint32_t> kNone;
    const auto found = derivedFrom.find(item);
    return found == derivedFrom.end() ? kNone : found->second;
  }
  const std::vector<std::uint32_t>& AuxiliariesOf(std::uint32_t item) const {
    static const std::vector<std::uint32_t> kNone;
    const auto found = auxiliariesOf.find(item);
    return found == auxiliariesOf.end() ? kNone : found->second;
  }
};

// The item types libheif takes for pictures; it decodes no other item.
bool IsPicture(std::uint32_t type) {
  return type == FourCc("hvc1") || type == FourCc("grid") || type == FourCc("iden") ||
         type == FourCc("iovl") || type == FourCc("av01") || type == FourCc("vvc1");
}

// The properties of each item, in the order its first association lists
// them: libheif joins the entries of every `ipma` box and looks no further
// than an item's first. An item whose entry names a property that is not
// there has none: libheif fails to read its properties.
struct ItemProperties {
  std::map<std::uint32_t, std::vector<Box>> ofItems;
  std::set<std::uint32_t> unreadable;
};

std::optional<ItemProperties> PropertiesOfItems(const Box& iprp) {
  const std::optional<std::vector<Box>> parts = BoxesIn(iprp.body);
  const Box* ipcoBox = parts ? Find(*parts, FourCc("ipco")) : nullptr;
  const std::optional<std::vector<Box>> properties =
      ipcoBox ? BoxesIn(ipcoBox->body) : std::nullopt;
  if (!properties) {
    return std::nullopt;
  }
  ItemProperties items;
  std::set<std::uint32_t> seen;
  for (const Box& part : *parts) {
    std::optional<FullBox> ipma = part.type == FourCc("ipma") ? FullBoxOf(part) : std::nullopt;
    if (!ipma) {
      continue;
    }
    FieldReader& fields = ipma->fields;
    // A count read as a signed number, entries up to the end of the box.
    const auto entries = std::int32_t(fields.U32());
    for (std::int32_t entry = 0; entry < entries && !fields.Failed() && !fields.AtEnd(); ++entry) {
      const std::uint32_t item = ipma->version < 1 ? fields.U16() : fields.U32();
      const bool first = seen.insert(item).second;
      std::vector<Box> ofItem;
      bool readable = true;
      const std::uint32_t associations = fields.U8();
      for (std::uint32_t association = 0; association < associations; ++association) {
        // One based, 0 for none; the top bit says whether the property is essential.
        const std::uint32_t index = (ipma->flags & 1) ? fields.U16() & 0x7FFF : fields.U8() & 0x7F;
        readable = readable && index <= properties->size();
        if (readable && index > 0) {
          ofItem.push_back((*properties)[index - 1]);
        }
      }
      if (first && readable) {
        items.ofItems.emplace(item, std::move(ofItem));
      } else if (first) {
        items.unreadable.insert(item);
      }
    }
    if (fields.Failed()) {
      return std::nullopt;
    }
  }
  return items;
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

// Where an item's data lies, as its first `iloc` entry says: pieces of the
// file (construction method 0) or of the `idat` box (method 1).
struct Location {
  std::uint32_t method = 0;
  std::uint64_t base = 0;
  struct Extent {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
  };
  std::vector<Extent> extents;
};

// The locations of an `iloc` box's items, read as libheif reads them: fields
// of 4 or 8 bytes (none of another width), an extent's index from version 2
// on, at most 20000 items of at most 32 extents. Nothing where the box cannot
// be read so, which fails the whole `meta` box for libheif.
std::optional<std::map<std::uint32_t, Location>> LocationsIn(const Box& iloc) {
  constexpr std::uint32_t kMostItems = 20000;
  constexpr std::uint32_t kMostExtents = 32;
  std::optional<FullBox> box = FullBoxOf(iloc);
  if (!box) {
    return std::nullopt;
  }
  FieldReader& fields = box->fields;
  const int version = box->version;
  const std::uint32_t sizes = fields.U16();
  const std::size_t offsetBytes = sizes >> 12;
  const std::size_t lengthBytes = sizes >> 8 & 0xF;
  const std::size_t baseOffsetBytes = sizes >> 4 & 0xF;
  const std::size_t indexBytes = version > 1 ? sizes & 0xF : 0;
  const std::uint32_t count = version < 2 ? fields.U16() : fields.U32();
  if (count > kMostItems) {
    return std::nullopt;
  }
  std::map<std::uint32_t, Location> locations;
  for (std::uint32_t entry = 0; entry < count && !fields.Failed(); ++entry) {
    const std::uint32_t id = version < 2 ? fields.U16() : fields.U32();
    Location location;
    location.method = version >= 1 ? fields.U16() & 0xF : 0;
    fields.U16();  // data_reference_index
    location.base = fields.LocationField(baseOffsetBytes);
    const std::uint32_t extents = fields.U16();
    if (extents > kMostExtents) {
      return std::nullopt;
    }
    for (std::uint32_t extent = 0; extent < extents; ++extent) {
      fields.LocationField(indexBytes);
      const std::uint64_t offset = fields.LocationField(offsetBytes);
      const std::uint64_t length = fields.LocationField(lengthBytes);
      location.extents.push_back({offset, length});
    }
    if (!fields.Failed()) {
      locations.emplace(id, std::move(location));
    }
  }
  if (fields.Failed()) {
    return std::nullopt;
  }
  return locations;
}

// The pieces of an item's data, in place, as libheif reads them: each extent
// exactly as long as it says (an extent of length 0 reads nothing), within the
// file or, from the start of the `idat` box's body, within as many bytes as
// the whole box takes; at most 512 MB in all. Nothing where libheif fails to
// read them.
std::optional<std::vector<Bytes>> PiecesOf(const Location& location, Bytes file, const Box* idat) {
  constexpr std::uint64_t kMostBytes = 512 * 1024 * 1024;
  constexpr std::uint64_t kFarthestPosition = 0x007FFFFFFFFFFFFF;
  std::vector<Bytes> pieces;
  std::uint64_t total = 0;
  for (const Location::Extent& extent : location.extents) {
    if (extent.length > kMostBytes - total) {
      return std::nullopt;
    }
    total += extent.length;
    if (location.method == 0) {
      if (extent.offset > kFarthestPosition || location.base > kFarthestPosition ||
          extent.length > kFarthestPosition ||
          extent.offset + location.base + extent.length > file.size()) {
        return std::nullopt;
      }
      pieces.push_back(file.subspan(extent.offset + location.base, extent.length));
    } else if (location.method == 1 && idat) {
      const std::size_t bodyAt = std::size_t(idat->body.data() - file.data());
      const std::uint64_t boxBytes = idat->headerBytes + idat->body.size();
      const std::uint64_t start = extent.offset + location.base;
      if (start < extent.offset || extent.length > boxBytes || start > boxBytes ||
          start + extent.length > boxBytes || bodyAt + start + extent.length > file.size()) {
        return std::nullopt;
      }
      pieces.push_back(file.subspan(bodyAt + start, extent.length));
    } else {
      return std::nullopt;
    }
  }
  return pieces;
}

// The first `most` bytes of pieces joined.
std::vector<std::uint8_t> FirstBytes(const std::vector<Bytes>& pieces, std::size_t most) {
  std::vector<std::uint8_t> bytes;
  for (const Bytes piece : pieces) {
    const std::size_t taken = std::min(piece.size(), most - bytes.size());
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + long(taken));
  }
  return bytes;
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

// An overlay's canvas from its description: version 0, flags (bit 0: 32-bit
// fields), a background colour of four 16-bit samples, the canvas' size and
// an offset for each of its `parts`.
std::optional<PictureSize> OverlayCanvas(const std::vector<std::uint8_t>& data, std::size_t parts) {
  FieldReader fields(data);
  const std::uint32_t version = fields.U8();
  const std::size_t fieldBytes = (fields.U8() & 1) ? 4 : 2;
  fields.Read(8);  // the background colour
  const auto width = std::uint32_t(fields.Read(fieldBytes));
  const auto height = std::uint32_t(fields.Read(fieldBytes));
  if (fields.Failed() || version != 0 || fields.Rest().size() / (2 * fieldBytes) < parts) {
    return std::nullopt;
  }
  return PictureSize{width, height};
}

// The top-level boxes up to the first whose size cannot be read, where
// libheif stops reading: junk after the last box, or an `mdat` box cut short
// by a broken download, ends them.
std::vector<Box> TopLevelBoxes(Bytes file) {
  std::vector<Box> boxes;
  while (const std::optional<std::pair<Box, std::size_t>> box = FirstBox(file)) {
    boxes.push_back(box->first);
    file = file.subspan(box->second);
  }
  return boxes;
}

}  // namespace

// The parts of one `meta` box that name the pictures and where their data lies.
struct HeifPrimaryPicture::Boxes {
  Bytes file;
  std::uint32_t primary = 0;
  std::vector<Box> parts;
  // Each nothing where its box is missing or cannot be read as libheif reads it.
  std::optional<std::map<std::uint32_t, std::uint32_t>> types;
  std::optional<PictureReferences> references;
  std::optional<ItemProperties> properties;
  std::optional<std::map<std::uint32_t, Location>> locations;
  // The coded sizes read, by where the item's configuration and data lie
  // (tiles may share them), and the bytes of data walked for them,
  // bounded by the file's own size: items whose data overlaps cannot make
  // the check walk the file over and over.
  mutable std::map<std::vector<std::uint64_t>, std::optional<PictureSize>> codedSizes;
  mutable std::uint64_t bytesWalked = 0;

  bool Readable() const { return types && references && properties && locations; }

  std::uint32_t TypeOf(std::uint32_t item) const {
    const auto type = types->find(item);
    return type == types->end() ? 0 : type->second;
  }
  // Nothing where libheif cannot read the item's properties.
  std::optional<std::vector<Box>> PropertiesOf(std::uint32_t item) const {
    if (!properties || properties->unreadable.contains(item)) {
      return std::nullopt;
    }
    const auto found = properties->ofItems.find(item);
    return found == properties->ofItems.end() ? std::vector<Box>{} : found->second;
  }
  const Location* LocationOf(std::uint32_t item) const {
    const auto location = locations->find(item);
    return location == locations->end() ? nullptr : &location->second;
  }
  std::optional<std::vector<Bytes>> DataOf(std::uint32_t item) const {
    const Location* location = LocationOf(item);
    return location ? PiecesOf(*location, file, Find(parts, FourCc("idat"))) : std::nullopt;
  }
  std::optional<std::vector<std::uint8_t>> DescriptionOf(std::uint32_t item,
                                                         std::size_t most) const {
    const std::optional<std::vector<Bytes>> pieces = DataOf(item);
    return pieces ? std::optional(FirstBytes(*pieces, most)) : std::nullopt;
  }

  HeifGrid GridOf(std::uint32_t item) const;
  HeifOverlay OverlayOf(std::uint32_t item) const;
};

HeifGrid HeifPrimaryPicture::Boxes::GridOf(std::uint32_t item) const {
  constexpr std::size_t kLongestDescription = 12;
  HeifGrid grid;
  const std::optional<std::vector<std::uint8_t>> description =
      DescriptionOf(item, kLongestDescription);
  grid.read = description && ReadGridDescription(*description, grid);
  for (const std::uint32_t tile : references->DerivedFrom(item)) {
    const std::optional<std::vector<Box>> ofTile = PropertiesOf(tile);
    grid.read = grid.read && ofTile;
    grid.tiles.push_back({tile, ofTile ? DeclaredSize(*ofTile) : PictureSize{}});
  }
  return grid;
}

HeifOverlay HeifPrimaryPicture::Boxes::OverlayOf(std::uint32_t item) const {
  // Up to 4-byte fields: a version and flags, the colour, the size and an offset per part.
  const std::vector<std::uint32_t>& parts = references->DerivedFrom(item);
  const std::optional<std::vector<Box>> properties = PropertiesOf(item);
  const std::optional<std::vector<std::uint8_t>> description =
      DescriptionOf(item, 2 + 8 + 8 + 8 * parts.size());
  return {.declared = properties ? DeclaredSize(*properties) : PictureSize{},
          .canvas =
              properties && description ? OverlayCanvas(*description, parts.size()) : std::nullopt};
}

std::vector<HeifPrimaryPicture> HeifPrimaryPicture::InEveryMeta(Bytes file,
                                                                std::uint32_t primaryItem) {
  std::vector<HeifPrimaryPicture> pictures;
  for (const Box& top : TopLevelBoxes(file)) {
    std::optional<FullBox> meta = top.type == FourCc("meta") ? FullBoxOf(top) : std::nullopt;
    std::optional<std::vector<Box>> parts = meta ? BoxesIn(meta->fields.Rest()) : std::nullopt;
    const Box* pitm = parts ? Find(*parts, FourCc("pitm")) : nullptr;
    if (!pitm || PrimaryItem(*pitm) != primaryItem) {
      continue;
    }
    auto boxes = std::make_unique<Boxes>();
    boxes->file = file;
    boxes->primary = primaryItem;
    boxes->parts = std::move(*parts);
    const Box* iinf = Find(boxes->parts, FourCc("iinf"));
    const Box* iref = Find(boxes->parts, FourCc("iref"));
    const Box* iprp = Find(boxes->parts, FourCc("iprp"));
    const Box* iloc = Find(boxes->parts, FourCc("iloc"));
    boxes->types = iinf ? ItemTypes(*iinf) : std::nullopt;
    const std::optional<std::vector<Reference>> references =
        iref ? ReferencesIn(*iref) : std::vector<Reference>{};
    if (references) {
      boxes->references.emplace(*references);
    }
    boxes->properties = iprp ? PropertiesOfItems(*iprp) : std::nullopt;
    boxes->locations = iloc ? LocationsIn(*iloc) : std::nullopt;
    pictures.push_back(HeifPrimaryPicture(std::move(boxes)));
  }
  return pictures;
}

HeifPrimaryPicture::HeifPrimaryPicture(std::unique_ptr<Boxes> boxes) : boxes_(std::move(boxes)) {
  // libheif decodes with a picture its auxiliary pictures (the alpha plane it
  // lays over it) and, for a derived picture, the pictures it is made of.
  if (!boxes_->Readable()) {
    return;
  }
  const PictureReferences& references = *boxes_->references;
  std::vector<std::uint32_t> pictures = {boxes_->primary};
  std::set<std::uint32_t> seen;
  for (std::size_t next = 0; next < pictures.size(); ++next) {
    const std::uint32_t picture = pictures[next];
    const std::uint32_t type = boxes_->TypeOf(picture);
    if (!IsPicture(type) || !seen.insert(picture).second) {
      continue;
    }
    if (type == FourCc("grid")) {
      grids_.push_back(boxes_->GridOf(picture));
    } else if (type == FourCc("iovl")) {
      overlays_.push_back(boxes_->OverlayOf(picture));
    }
    const std::vector<std::uint32_t>& auxiliaries = references.AuxiliariesOf(picture);
    const std::vector<std::uint32_t>& parts = references.DerivedFrom(picture);
    pictures.insert(pictures.end(), auxiliaries.begin(), auxiliaries.end());
    pictures.insert(pictures.end(), parts.begin(), parts.end());
  }
}

HeifPrimaryPicture::HeifPrimaryPicture(HeifPrimaryPicture&&) noexcept = default;
HeifPrimaryPicture& HeifPrimaryPicture::operator=(HeifPrimaryPicture&&) noexcept = default;
HeifPrimaryPicture::~HeifPrimaryPicture() = default;

bool HeifPrimaryPicture::Readable() const {
  return boxes_->Readable();
}

std::optional<PictureSize> HeifPrimaryPicture::CodedSize(std::uint32_t item) const {
  const std::optional<std::vector<Box>> properties = boxes_->PropertiesOf(item);
  const Box* configuration = properties ? Find(*properties, FourCc("hvcC")) : nullptr;
  if (!configuration || boxes_->TypeOf(item) != FourCc("hvc1") ||
      Find(*properties, FourCc("irot")) || Find(*properties, FourCc("clap"))) {
    return std::nullopt;
  }
  const std::optional<std::vector<Bytes>> data = boxes_->DataOf(item);
  if (!data) {
    return std::nullopt;
  }
  const auto at = [&](Bytes bytes) { return std::uint64_t(bytes.data() - boxes_->file.data()); };
  std::vector<std::uint64_t> key = {at(configuration->body), configuration->body.size()};
  for (const Bytes piece : *data) {
    if (!piece.empty()) {
      key.insert(key.end(), {at(piece), piece.size()});
    }
  }
  const auto known = boxes_->codedSizes.find(key);
  if (known != boxes_->codedSizes.end()) {
    return known->second;
  }
  std::optional<PictureSize>& size = boxes_->codedSizes[key];
  for (const Bytes piece : *data) {
    boxes_->bytesWalked += piece.size();
  }
  if (boxes_->bytesWalked <= boxes_->file.size()) {
    size = HevcPictureSize(configuration->body, *data);
  }
  return size;
}

}  // namespace mosaiku

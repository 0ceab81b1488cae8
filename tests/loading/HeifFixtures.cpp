/*
 * Makes HEIF and AVIF files in memory for tests, by three routes. One writes a PNG into a
 * temporary folder and runs the heif-enc program on it; one hands a drawn picture to libheif's
 * encoder; one takes a single tile coded by that second route and lays out the boxes of a grid or
 * overlay around it by hand, so that chosen fields can contradict each other. Further functions
 * take a finished file and change bytes in place, or pull the coded HEVC data out of it. Files
 * pass between these steps as plain byte vectors, and a step that cannot be done throws a
 * std::runtime_error in most cases.
 */
#include "HeifFixtures.h"

#include <libheif/heif.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "ProgramRun.h"

namespace mosaiku::testing_support {
namespace {

namespace fs = std::filesystem;

// A folder of its own for the encoder's input and output, removed with all it holds.
class WorkFolder {
 public:
  // mkdtemp writes the folder's real name over the six X characters, so the pattern has to be a
  // string of our own that can be changed, and path_ is set from it only after the call.
  WorkFolder() {
    std::string pattern = (fs::temp_directory_path() / "mosaiku-heif-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      throw std::runtime_error("cannot make a folder for heif-enc");
    }
    path_ = pattern;
  }
  ~WorkFolder() {
    // The overload with an error code keeps a failed removal from throwing out of a destructor,
    // which would end the test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // Two copies would name the same folder, and the first to be destroyed would remove it under the
  // other.
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The stream is a temporary, so it is flushed and closed at the end of the statement, before
// another program is started on the file.
void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Reads through the stream's buffer, which keeps whitespace bytes as they are. A file that cannot
// be opened gives an empty vector, so callers find out about a failed encoder before they read.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The file names carry no folder, so the arguments only fit a run inside the work folder. A depth
// of 8 or less adds no option and leaves the encoder at its default.
std::vector<std::string> HeifEncArguments(const HeifFixture& fixture, const std::string& output) {
  std::vector<std::string> arguments = {"-q", "90"};
  if (fixture.avif) {
    arguments.push_back("-A");
  }
  if (fixture.lossless) {
    // Lossless only where the samples are coded as RGB, not subsampled YCbCr.
    arguments.insert(arguments.end(), {"-L", "-p", "chroma=444", "--matrix_coefficients=0"});
  }
  if (fixture.bitDepth > 8) {
    arguments.insert(arguments.end(), {"-b", std::to_string(fixture.bitDepth)});
  }
  arguments.insert(arguments.end(), {"input.png", "-o", output});
  return arguments;
}

// Turns libheif's returned error into an exception naming the step. It has to run before the
// output pointer of the same call is used or given to an owner.
void Check(const heif_error& error, const char* step) {
  if (error.code != heif_error_Ok) {
    throw std::runtime_error(std::string(step) + ": " + error.message);
  }
}

// This and the deleters below let std::unique_ptr give each libheif object back through the
// library's own function, also when a later Check throws. A unique_ptr does not call its deleter
// on null.
struct ContextDeleter {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct ImageDeleter {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderDeleter {
  void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
struct NclxDeleter {
  void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct DecodingOptionsDeleter {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
struct OptionsDeleter {
  void operator()(heif_encoding_options* options) const { heif_encoding_options_free(options); }
};

// Draws the picture that CodeHeif encodes. The image gets its owner right after it is created, so
// a failure to add the plane still releases it.
std::unique_ptr<heif_image, ImageDeleter> BusyRgbImage(int width, int height) {
  heif_image* image = nullptr;
  Check(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image),
        "heif_image_create");
  std::unique_ptr<heif_image, ImageDeleter> owner(image);
  Check(heif_image_add_plane(image, heif_channel_interleaved, width, height, 8),
        "heif_image_add_plane");
  // The stride is the distance in bytes from one row to the next. It may be more than 3 * width,
  // so rows are found by it and only the pixels within a row by 3 * x.
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = plane + std::size_t(y) * std::size_t(stride) + 3 * std::size_t(x);
      // Gradients that differ along every axis, so that any turn or mirror shows.
      pixel[0] = static_cast<std::uint8_t>(x * 255 / width);
      pixel[1] = static_cast<std::uint8_t>(y * 255 / height);
      // Blue depends on both axes and wraps around: at x = 30, y = 10 it is 210 + 130 = 340,
      // stored as 84.
      pixel[2] = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
    }
  }
  return owner;
}

// The callback libheif writes a file through; userdata is the vector that CodeHeif passes to
// heif_context_write. Since it appends, the result is the same whether the file comes in one piece
// or in several.
heif_error AppendToVector(heif_context*, const void* data, std::size_t size, void* userdata) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(userdata);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

// Needs four bytes from `at` on, which the callers see to. Each byte is widened to 32 unsigned
// bits before the shift, as a byte of 0x80 or more moved up by 24 would not fit a signed int. The
// bytes 00 00 00 14 give 20.
std::uint32_t ReadBigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

// Overwrites four bytes that are already there, so no box grows and no offset in the file moves.
void WriteBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + std::size_t(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  }
}

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// Writes the low `bytes` bytes of the value, highest first, and drops what lies above them:
// 0x12345 in 2 bytes becomes 23 45. Callers must keep item ids and counts within their fields.
void AppendBigEndian(Bytes& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

// The size field counts itself and the type, hence the 8: an empty body gives a box of 8 bytes.
// The type must have four characters, or the size is wrong.
Bytes BoxOf(std::string_view type, const Bytes& body) {
  Bytes box;
  AppendBigEndian(box, 8 + body.size(), 4);
  Append(box, type);
  box.insert(box.end(), body.begin(), body.end());
  return box;
}

// A box whose body starts with one byte of version and three of flags, 12 bytes before the content
// in all. Flags above 24 bits would run into the version.
Bytes FullBoxOf(std::string_view type, int version, std::uint32_t flags, const Bytes& body) {
  Bytes withHeader;
  AppendBigEndian(withHeader, std::uint32_t(version) << 24 | flags, 4);
  withHeader.insert(withHeader.end(), body.begin(), body.end());
  return BoxOf(type, withHeader);
}

// Empty parts add nothing, so callers pass an empty vector for a box they leave out.
Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) {
    joined.insert(joined.end(), part.begin(), part.end());
  }
  return joined;
}

// The body of the first box of `type` found anywhere in `file`, with its header.
Bytes FoundBox(const Bytes& file, std::string_view type) {
  // Looks for the type byte by byte and does not walk the tree of boxes, so nested boxes are found
  // too. It starts at 4 because the size stands before the type. A match counts only if that size
  // covers at least the header and ends within the file, which passes over most chance matches in
  // coded data.
  for (std::size_t at = 4; at + 4 <= file.size(); ++at) {
    if (std::equal(type.begin(), type.end(), file.begin() + long(at))) {
      const std::size_t size = ReadBigEndian32(file, at - 4);
      if (size >= 8 && at - 4 + size <= file.size()) {
        return Bytes(file.begin() + long(at - 4), file.begin() + long(at - 4 + size));
      }
    }
  }
  throw std::runtime_error("no " + std::string(type) + " box");
}

// The result is 20 bytes, 12 of header and 8 of sides, the shape WithDeclaredHeifSize searches
// for.
Bytes SizeProperty(std::uint32_t width, std::uint32_t height) {
  Bytes body;
  AppendBigEndian(body, width, 4);
  AppendBigEndian(body, height, 4);
  return FullBoxOf("ispe", 0, 0, body);
}

// A version 2 entry, which has a 2-byte id and a 4-character item type. The lowest flag bit marks
// the item as hidden, so it is not offered as a picture of its own.
Bytes ItemEntry(std::uint32_t id, std::string_view type, bool hidden) {
  Bytes body;
  AppendBigEndian(body, id, 2);
  AppendBigEndian(body, 0, 2);  // item_protection_index
  Append(body, type);
  body.push_back(0);  // an empty name
  return FullBoxOf("infe", 2, hidden ? 1 : 0, body);
}

// The tiles take the ids from 2 on, then come the alpha plane and the identity item.
constexpr std::uint32_t kGridItem = 1;

// The body of the `iref` box: the grid's `dimg` reference to its tiles, or
// that reference inside another whose header claims it (libheif reads each
// reference as long as its count makes it, not as its header says).
Bytes References(const HeifGridFixture& grid, const Bytes& derived) {
  const Bytes tiles = BoxOf("dimg", derived);
  if (grid.oddity != GridFileOddity::kDimgInsideAnotherReference) {
    return tiles;
  }
  // The outer box is 12 bytes by itself. With one tile the inner one has 14, so the outer size is
  // rewritten to 26: a reader going by headers steps over both, one going by counts meets the
  // inner box at byte 12.
  Bytes other = BoxOf("cdsc", {0, 99, 0, 0});  // from item 99, to none
  WriteBigEndian32(other, 0, std::uint32_t(other.size() + tiles.size()));
  return Joined({other, tiles});
}

// A grid's own description: version 0, flags (1: sides of 4 bytes), rows and
// columns less one, the declared size.
Bytes GridDescription(const HeifGridFixture& grid, std::uint32_t width, std::uint32_t height) {
  // One flag widens both sides, so they share a width even if only one needs it. A grid of 30000 x
  // 30000 still fits the short form of 8 bytes; the wide form has 12. Rows and columns are stored
  // less one in a byte each, so 1 to 256 can be told.
  const bool wide = width > 0xFFFF || height > 0xFFFF;
  Bytes description = {0, static_cast<std::uint8_t>(wide ? 1 : 0),
                       static_cast<std::uint8_t>(grid.rows - 1),
                       static_cast<std::uint8_t>(grid.columns - 1)};
  AppendBigEndian(description, width, wide ? 4 : 2);
  AppendBigEndian(description, height, wide ? 4 : 2);
  return description;
}

// The boxes of the grid picture, its coded tiles at `tileOffset` in the file;
// `shown` is the primary picture: the grid, or a tile shown alone (the box
// keeps its size).
Bytes GridMeta(const HeifGridFixture& grid, const Bytes& decoderConfiguration,
               std::size_t tileOffset, std::size_t tileBytes, std::uint32_t shown = kGridItem) {
  // A negative tileItems or tilesNamed stands for one per cell. For a 2 x 2 grid the tiles are
  // items 2 to 5, alpha is 6 and identity 7; identity keeps 7 even when there is no alpha.
  const int cells = grid.rows * grid.columns;
  const int tiles = grid.tileItems < 0 ? cells : grid.tileItems;
  const int named = grid.tilesNamed < 0 ? cells : grid.tilesNamed;
  const bool alpha = grid.alphaWidth > 0;
  const std::uint32_t alphaItem = kGridItem + 1 + std::uint32_t(tiles);
  // A picture that is the grid as it is (an `iden` derivation), shown instead of it.
  const bool identity = grid.oddity == GridFileOddity::kShownThroughIdentity;
  const std::uint32_t identityItem = alphaItem + 1;
  // The identity item takes the place of whatever the caller asked to show, and the grid entry
  // below is then marked hidden.
  if (identity) {
    shown = identityItem;
  }

  Bytes handler(4, 0);
  Append(handler, "pict");
  handler.insert(handler.end(), 13, 0);  // reserved, and an empty name
  Bytes primary;
  AppendBigEndian(primary, shown, 2);

  Bytes items;
  // The number of entries that follow. The same sum heads the associations and the locations, so
  // an item added to one list has to be added to all three.
  AppendBigEndian(items, 1 + tiles + (alpha ? 1 : 0) + (identity ? 1 : 0), 2);
  const Bytes gridEntry = ItemEntry(kGridItem, "grid", identity);
  items.insert(items.end(), gridEntry.begin(), gridEntry.end());
  for (int tile = 0; tile < tiles; ++tile) {
    const std::uint32_t item = kGridItem + 1 + std::uint32_t(tile);
    // Only the tile that is the primary picture, if one is, stays visible.
    const Bytes entry = ItemEntry(item, "hvc1", item != shown);
    items.insert(items.end(), entry.begin(), entry.end());
  }
  const Bytes alphaEntry = alpha ? ItemEntry(alphaItem, "grid", true) : Bytes();
  const Bytes identityEntry = identity ? ItemEntry(identityItem, "iden", false) : Bytes();
  items = Joined({items, alphaEntry, identityEntry});

  // The body of a `dimg` reference: from item, count, then the tiles in order of the cells. When
  // more tiles are named than exist, the ids start over: 65025 cells with one tile item name item
  // 2 each time. Naming tiles at all needs at least one tile item, because of the remainder.
  const auto derivedFrom = [&](std::uint32_t item) {
    Bytes derived;
    AppendBigEndian(derived, item, 2);
    AppendBigEndian(derived, std::uint32_t(named), 2);
    for (int tile = 0; tile < named; ++tile) {
      AppendBigEndian(derived, kGridItem + 1 + std::uint32_t(tile % tiles), 2);
    }
    return derived;
  };
  Bytes references = References(grid, derivedFrom(kGridItem));
  // The alpha plane is a second grid over the same tiles, tied to the colour grid by an `auxl`
  // reference that runs from the alpha item to the grid.
  if (alpha) {
    Bytes auxiliary;
    AppendBigEndian(auxiliary, alphaItem, 2);
    AppendBigEndian(auxiliary, 1, 2);
    AppendBigEndian(auxiliary, kGridItem, 2);
    references =
        Joined({references, BoxOf("dimg", derivedFrom(alphaItem)), BoxOf("auxl", auxiliary)});
  }
  if (identity) {
    Bytes derived;
    AppendBigEndian(derived, identityItem, 2);
    AppendBigEndian(derived, 1, 2);
    AppendBigEndian(derived, kGridItem, 2);
    references = Joined({references, BoxOf("dimg", derived)});
  }

  // Properties: 1 the decoder's configuration, 2 the tile's size, 3 the
  // grid's (its alpha plane's too), 4 what an alpha plane is.
  Bytes alphaType;
  Append(alphaType, "urn:mpeg:hevc:2015:auxid:1");
  alphaType.push_back(0);
  // Associations name a property by its place in this box, counted from 1, so a change of order
  // changes every index below. An ispe side of 0 means the grid's real side; any other value makes
  // the declared size differ from the one in the grid's description.
  const Bytes properties =
      BoxOf("ipco", Joined({decoderConfiguration, SizeProperty(grid.tileWidth, grid.tileHeight),
                            SizeProperty(grid.ispeWidth ? grid.ispeWidth : grid.width,
                                         grid.ispeHeight ? grid.ispeHeight : grid.height),
                            FullBoxOf("auxC", 0, 0, alphaType)}));
  // Each entry is an item id, the number of its properties and one byte for each: the low 7 bits
  // are the index, the top bit says a reader must understand the property. So 0x81 is property 1,
  // essential, and {1, 3} is one property, the grid's size.
  Bytes associations;
  AppendBigEndian(associations, 1 + tiles + (alpha ? 1 : 0) + (identity ? 1 : 0), 4);
  AppendBigEndian(associations, kGridItem, 2);
  associations.insert(associations.end(), {1, 3});
  for (int tile = 0; tile < tiles; ++tile) {
    AppendBigEndian(associations, kGridItem + 1 + std::uint32_t(tile), 2);
    associations.insert(associations.end(), {2, 0x81, 2});  // the configuration is essential
  }
  if (alpha) {
    AppendBigEndian(associations, alphaItem, 2);
    associations.insert(associations.end(), {2, 3, 0x84});
  }
  if (identity) {
    AppendBigEndian(associations, identityItem, 2);
    associations.insert(associations.end(), {1, 3});
  }

  // Version 1, offsets and lengths of 4 bytes; the grid's description in `idat`.
  const Bytes description = GridDescription(grid, grid.width, grid.height);
  // The decoy comes first in `idat` and describes a single tile that covers its picture. The
  // grid's item points to it with an extent of length 0 and then to the real description, 8 bytes
  // further on. A reader that takes the start of `idat` sees a harmless grid; one that joins the
  // extents sees the real one.
  const bool afterAnEmptyExtent = grid.oddity == GridFileOddity::kDescriptionAfterAnEmptyExtent;
  const Bytes decoy = afterAnEmptyExtent
                          ? GridDescription({.rows = 1, .columns = 1}, kGridTileSide, kGridTileSide)
                          : Bytes();
  const Bytes alphaDescription =
      alpha ? GridDescription(grid, grid.alphaWidth, grid.alphaHeight) : Bytes();
  // 0x44 sets offsets and lengths to 4 bytes; the 0x00 gives the base offset and extent index no
  // bytes, so neither field is written below.
  Bytes locations = {0x44, 0x00};
  AppendBigEndian(locations, 1 + tiles + (alpha ? 1 : 0) + (identity ? 1 : 0), 2);
  using Extents = std::vector<std::pair<std::size_t, std::size_t>>;  // offset and length
  // Method 0 counts offsets from the start of the file, method 1 from the start of the `idat`
  // content. Every field has a fixed width, so the size of the box does not change with the
  // offsets in it; MakeHeifGrid depends on that.
  const auto locate = [&](std::uint32_t item, int method, const Extents& extents) {
    AppendBigEndian(locations, item, 2);
    AppendBigEndian(locations, std::uint32_t(method), 2);
    AppendBigEndian(locations, 0, 2);  // data_reference_index: this file
    AppendBigEndian(locations, extents.size(), 2);
    for (const auto& [offset, length] : extents) {
      AppendBigEndian(locations, offset, 4);
      AppendBigEndian(locations, length, 4);
    }
  };
  if (afterAnEmptyExtent) {
    locate(kGridItem, 1, {{0, 0}, {decoy.size(), description.size()}});
  } else {
    locate(kGridItem, 1, {{0, description.size()}});
  }
  // All tile items point to the same coded bytes. In the repeated case tile 0 lists them once,
  // tile 1 twice, tile 3 four times, so the data to read grows while the file hardly does.
  for (int tile = 0; tile < tiles; ++tile) {
    const std::size_t repeats =
        grid.oddity == GridFileOddity::kTileDataRepeated ? std::size_t(tile) + 1 : 1;
    locate(kGridItem + 1 + std::uint32_t(tile), 0, Extents(repeats, {tileOffset, tileBytes}));
  }
  // Follows the order in which `idat` is joined at the end: decoy, grid description, alpha
  // description. Both must change together.
  const std::size_t alphaOffset = decoy.size() + description.size();
  if (alpha) {
    locate(alphaItem, 1, {{alphaOffset, alphaDescription.size()}});
  }
  if (identity) {
    locate(identityItem, 1, {{0, 0}});  // libheif asks for data it does not read
  }

  return FullBoxOf(
      "meta", 0, 0,
      Joined({FullBoxOf("hdlr", 0, 0, handler), FullBoxOf("pitm", 0, 0, primary),
              FullBoxOf("iinf", 0, 0, items), FullBoxOf("iref", 0, 0, references),
              BoxOf("iprp", Joined({properties, FullBoxOf("ipma", 0, 0, associations)})),
              FullBoxOf("iloc", 1, 0, locations),
              BoxOf("idat", Joined({decoy, description, alphaDescription}))}));
}

// The `hvcC` box with one more array of one NAL unit of one byte.
Bytes WithOneByteNalUnit(Bytes configuration) {
  constexpr std::size_t kArrayCountAt = 8 + 22;  // after the header and the format fields
  // The count of arrays is a single byte; at() throws if the box is too short to have one.
  ++configuration.at(kArrayCountAt);
  // Six bytes: NAL type 33 (0x21), a count of one unit, a length of 1 and the unit itself. The
  // box's size field is then brought up to date, or a reader would stop before them.
  configuration.insert(configuration.end(), {0x21, 0, 1, 0, 1, 0x42});
  WriteBigEndian32(configuration, 0, std::uint32_t(configuration.size()));
  return configuration;
}

// A NAL unit of filler data (type 38) of `bytes` bytes, after its length.
Bytes FillerNalUnit(std::size_t bytes) {
  Bytes unit;
  AppendBigEndian(unit, bytes, 4);
  unit.insert(unit.end(), {38 << 1, 1});
  unit.resize(4 + bytes, 0xFF);
  return unit;
}

}  // namespace

// Codes one tile, takes its decoder configuration and coded data, and writes them into a new file
// whose boxes follow the fixture. The oddities are applied at three points: to these two pieces,
// inside GridMeta, and in how the top-level boxes are joined at the end.
std::vector<std::uint8_t> MakeHeifGrid(const HeifGridFixture& grid) {
  const Bytes tile = CodeHeif({.width = kGridTileSide, .height = kGridTileSide});
  Bytes configuration = FoundBox(tile, "hvcC");
  if (grid.oddity == GridFileOddity::kOneByteNalInConfiguration) {
    configuration = WithOneByteNalUnit(configuration);
  }
  const Bytes coded = FoundBox(tile, "mdat");
  // Without the 8-byte header, since the item locations point at the content of the box.
  Bytes tileData(coded.begin() + 8, coded.end());
  if (grid.oddity == GridFileOddity::kOneByteNalInData) {
    // Coded data is a row of units, each after its 4-byte length, so a unit of length 1 can be put
    // in front without touching the others.
    tileData.insert(tileData.begin(), {0, 0, 0, 1, 0x42});
  }
  if (grid.fillerBytes > 0) {
    tileData = Joined({tileData, FillerNalUnit(grid.fillerBytes)});
  }

  Bytes fileType;
  Append(fileType, "heic");
  AppendBigEndian(fileType, 0, 4);
  Append(fileType, "mif1heic");
  const Bytes header = BoxOf("ftyp", fileType);
  // The meta boxes' size does not depend on where the tiles are.
  const std::size_t metaBytes = GridMeta(grid, configuration, 0, tileData.size()).size();
  const bool twoMetas = grid.oddity == GridFileOddity::kTileMetaBefore ||
                        grid.oddity == GridFileOddity::kTileMetaAfter;
  // The tiles start after the file type box, one or two meta boxes and the 8-byte header of
  // `mdat`. Both meta boxes have the same length, as only the shown id and the hidden flags
  // differ, so one offset serves either order.
  const std::size_t tileOffset = header.size() + (twoMetas ? 2 : 1) * metaBytes + 8;
  const Bytes gridMeta = GridMeta(grid, configuration, tileOffset, tileData.size());
  const Bytes tileMeta = GridMeta(grid, configuration, tileOffset, tileData.size(), kGridItem + 1);
  Bytes mdat = BoxOf("mdat", tileData);
  // Lists each oddity and has no default, so that a compiler can warn of a new one that is not
  // handled. Those in the first group have already been applied by now.
  switch (grid.oddity) {
    case GridFileOddity::kNone:
    case GridFileOddity::kDimgInsideAnotherReference:
    case GridFileOddity::kShownThroughIdentity:
    case GridFileOddity::kDescriptionAfterAnEmptyExtent:
    case GridFileOddity::kOneByteNalInData:
    case GridFileOddity::kOneByteNalInConfiguration:
    case GridFileOddity::kTileDataRepeated:
      return Joined({header, gridMeta, mdat});
    case GridFileOddity::kMetaTail:
      // The second meta box is 20 bytes long, and its `pitm` is a bare header without version or
      // item id.
      return Joined({header, gridMeta, mdat, FullBoxOf("meta", 0, 0, BoxOf("pitm", {}))});
    case GridFileOddity::kByteAfterTheLastBox:
      return Joined({header, gridMeta, mdat, {0}});
    case GridFileOddity::kMdatPastTheEnd:
      // The header claims 1000 bytes more than the file has.
      WriteBigEndian32(mdat, 0, std::uint32_t(mdat.size()) + 1000);
      return Joined({header, gridMeta, mdat});
    case GridFileOddity::kTileMetaBefore:
      return Joined({header, tileMeta, gridMeta, mdat});
    case GridFileOddity::kTileMetaAfter:
      return Joined({header, gridMeta, tileMeta, mdat});
  }
  throw std::logic_error("unknown oddity");
}

// Writes a file whose primary picture is an overlay, with one tile placed on its canvas or none.
// The canvas in the overlay's description and the size in its `ispe` property come from separate
// fields, so they can disagree.
std::vector<std::uint8_t> MakeHeifOverlay(const HeifOverlayFixture& overlay) {
  constexpr std::uint32_t kOverlayItem = 1;
  constexpr std::uint32_t kTileItem = 2;
  const Bytes tile = CodeHeif({.width = kGridTileSide, .height = kGridTileSide});
  const Bytes configuration = FoundBox(tile, "hvcC");
  const Bytes coded = FoundBox(tile, "mdat");

  Bytes fileType;
  Append(fileType, "heic");
  AppendBigEndian(fileType, 0, 4);
  Append(fileType, "mif1heic");
  const Bytes header = BoxOf("ftyp", fileType);

  Bytes handler(4, 0);
  Append(handler, "pict");
  handler.insert(handler.end(), 13, 0);
  Bytes primary;
  AppendBigEndian(primary, kOverlayItem, 2);
  const int items = overlay.withTile ? 2 : 1;
  Bytes entries;
  AppendBigEndian(entries, items, 2);
  entries = Joined({entries, ItemEntry(kOverlayItem, "iovl", false),
                    overlay.withTile ? ItemEntry(kTileItem, "hvc1", true) : Bytes()});
  Bytes references;
  if (overlay.withTile) {
    Bytes derived;
    AppendBigEndian(derived, kOverlayItem, 2);
    AppendBigEndian(derived, 1, 2);
    AppendBigEndian(derived, kTileItem, 2);
    references = BoxOf("dimg", derived);
  }
  // Properties: 1 the overlay's size, 2 the decoder's configuration, 3 the tile's size.
  const Bytes properties = BoxOf(
      "ipco", Joined({SizeProperty(overlay.ispeWidth, overlay.ispeHeight),
                      overlay.withTile ? configuration : Bytes(),
                      overlay.withTile ? SizeProperty(kGridTileSide, kGridTileSide) : Bytes()}));
  Bytes associations;
  AppendBigEndian(associations, items, 4);
  AppendBigEndian(associations, kOverlayItem, 2);
  associations.insert(associations.end(), {1, 1});
  if (overlay.withTile) {
    AppendBigEndian(associations, kTileItem, 2);
    associations.insert(associations.end(), {2, 0x82, 3});
  }
  // Version 0, flags 0 (2-byte fields): a transparent black background, the
  // canvas, the tile's offset.
  Bytes description = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  AppendBigEndian(description, overlay.canvasWidth, 2);
  AppendBigEndian(description, overlay.canvasHeight, 2);
  if (overlay.withTile) {
    // Two 2-byte offsets of 0, which put the tile in the top left corner.
    AppendBigEndian(description, 0, 4);
  }

  // A function of the tile's offset because it is called twice, first with 0 to learn the length
  // of the box and then with the real place.
  const auto metaWith = [&](std::size_t tileOffset) {
    Bytes locations = {0x44, 0x00};
    AppendBigEndian(locations, items, 2);
    const auto locate = [&](std::uint32_t item, int method, std::size_t offset,
                            std::size_t length) {
      AppendBigEndian(locations, item, 2);
      AppendBigEndian(locations, std::uint32_t(method), 2);
      AppendBigEndian(locations, 0, 2);
      AppendBigEndian(locations, 1, 2);
      AppendBigEndian(locations, offset, 4);
      AppendBigEndian(locations, length, 4);
    };
    locate(kOverlayItem, 1, 0, description.size());
    if (overlay.withTile) {
      // The length leaves out the header of `mdat`, as tileOffset points just behind it.
      locate(kTileItem, 0, tileOffset, coded.size() - 8);
    }
    return FullBoxOf(
        "meta", 0, 0,
        Joined({FullBoxOf("hdlr", 0, 0, handler), FullBoxOf("pitm", 0, 0, primary),
                FullBoxOf("iinf", 0, 0, entries), FullBoxOf("iref", 0, 0, references),
                BoxOf("iprp", Joined({properties, FullBoxOf("ipma", 0, 0, associations)})),
                FullBoxOf("iloc", 1, 0, locations), BoxOf("idat", description)}));
  };
  const std::size_t tileOffset = header.size() + metaWith(0).size() + 8;
  return overlay.withTile ? Joined({header, metaWith(tileOffset), coded})
                          : Joined({header, metaWith(0)});
}

// Lists files whose parts contradict each other, each with a file name and the error text that
// belongs to it. The sizes in these texts follow from the fixtures, so a change to one needs a
// change to the other.
std::vector<HostileHeifFile> HostileHeifFiles() {
  const std::string untold = "HEIF error: the coded size of the grid's tiles cannot be told";
  const std::string uncovered =
      "HEIF error: a grid of 1 x 1 tiles of 64 x 64 pixels does not cover the 30000 x 30000 it "
      "declares";
  // Declared 64 x 64 pixels, which any memory budget allows.
  const auto large = [](GridFileOddity oddity) {
    // The grid's description says 30000 x 30000 while its `ispe` property says one tile's side, so
    // the two sizes a reader can find are far apart.
    return HeifGridFixture{.width = 30000,
                           .height = 30000,
                           .ispeWidth = kGridTileSide,
                           .ispeHeight = kGridTileSide,
                           .oddity = oddity};
  };
  // In the last entry 255 x 255 = 65025 cells share one coded tile, still within the 2-byte
  // reference count. At 4096 pixels a tile, a side is 255 * 4096 = 1044480. The filler adds 20 MiB
  // to the tile's data.
  return {
      {"one-byte-nal-in-data.heic", MakeHeifGrid({.oddity = GridFileOddity::kOneByteNalInData}),
       untold},
      {"one-byte-nal-in-hvcc.heic",
       MakeHeifGrid({.oddity = GridFileOddity::kOneByteNalInConfiguration}), untold},
      {"meta-tail.heic", MakeHeifGrid(large(GridFileOddity::kMetaTail)), uncovered},
      {"overlapping-tiles-meta-tail.heic",
       MakeHeifGrid({.rows = 2,
                     .columns = 2,
                     .tileWidth = 32,
                     .tileHeight = 32,
                     .oddity = GridFileOddity::kMetaTail}),
       "HEIF error: a tile of the grid is coded at 64 x 64 pixels, not the 32 x 32 it declares"},
      {"empty-extent.heic", MakeHeifGrid(large(GridFileOddity::kDescriptionAfterAnEmptyExtent)),
       uncovered},
      {"overlay-canvas.heic",
       MakeHeifOverlay({.canvasWidth = 32000,
                        .canvasHeight = 32000,
                        .ispeWidth = 1,
                        .ispeHeight = 1,
                        .withTile = false}),
       "HEIF error: an overlay's canvas of 32000 x 32000 pixels is not the 1 x 1 it declares"},
      {"many-tiles.heic",
       MakeHeifGrid({.rows = 255,
                     .columns = 255,
                     .tileItems = 1,
                     .tileWidth = 4096,
                     .tileHeight = 4096,
                     .fillerBytes = 20 << 20}),
       "Not enough memory for a picture of 1044480 x 1044480 pixels"},
  };
}

// The folder lives until the function returns, and the output is read into the result before the
// folder is removed.
std::vector<std::uint8_t> MakeHeif(const HeifFixture& fixture) {
  const WorkFolder folder;
  // PNG has samples of 8 or 16 bits here and none between, so a depth of 10 starts from a 16-bit
  // picture and the encoder is told to use 10.
  const PngFixture png{.name = fixture.name,
                       .colourType = fixture.colourType,
                       .bitDepth = fixture.bitDepth > 8 ? 16 : 8,
                       .width = fixture.width,
                       .height = fixture.height};
  WriteBytes(folder.path() / "input.png", MakePng(png).bytes);
  const std::string output = fixture.avif ? "output.avif" : "output.heic";
  const ProgramRun run =
      RunProgram(MOSAIKU_HEIF_ENC, HeifEncArguments(fixture, output), folder.path());
  // Checked before reading, as a missing output file would come back as an empty vector.
  if (run.status != 0) {
    throw std::runtime_error("heif-enc failed for " + fixture.name + ": " + run.err);
  }
  return ReadBytes(folder.path() / output);
}

namespace {

// The file with every item shown and its first HEVC item as the primary
// picture: heif-enc writes a picture whose sides are not multiples of 64 as a
// grid of one tile, and libheif decodes a tile only as a picture of its own.
Bytes WithTheCodedItemShown(Bytes heic) {
  // These offsets count from the first letter of the type: version at 4, flags at 5 to 7, id at 8,
  // two bytes of protection index, item type at 12.
  constexpr std::size_t kFlagsAt = 5;  // after the type, in the body of a version 2 entry
  constexpr std::size_t kIdAt = 8;
  constexpr std::size_t kTypeAt = 12;
  std::optional<std::uint32_t> coded;
  for (std::size_t at = 0; at + kTypeAt + 4 <= heic.size(); ++at) {
    if (std::string_view(reinterpret_cast<const char*>(&heic[at]), 4) == "infe") {
      // Clears all three flag bytes, and with them the hidden bit.
      std::fill_n(heic.begin() + long(at + kFlagsAt), 3, 0);
      const std::string_view type(reinterpret_cast<const char*>(&heic[at + kTypeAt]), 4);
      if (type == "hvc1" && !coded) {
        coded = std::uint32_t(heic[at + kIdAt]) << 8 | heic[at + kIdAt + 1];
      }
    }
  }
  // FoundBox returns a copy, so the box is searched for again to get its place in the file. The id
  // takes 2 bytes, as in version 0 of the box. With no HEVC item, value() throws.
  const Bytes primary = FoundBox(heic, "pitm");
  const auto pitm = std::search(heic.begin(), heic.end(), primary.begin(), primary.end());
  pitm[12] = static_cast<std::uint8_t>(coded.value() >> 8);  // after the header, version and flags
  pitm[13] = static_cast<std::uint8_t>(coded.value());
  return heic;
}

}  // namespace

// Returns the decoder configuration and the coded data without their box headers, with the size
// libheif decodes. The data is the whole content of `mdat`, so the file should hold one coded item
// and nothing else there.
CodedHevc CodedHevcOf(const std::vector<std::uint8_t>& heif) {
  constexpr std::size_t kBoxHeaderBytes = 8;
  // libheif reads this buffer without copying it, so it must outlive the context; being declared
  // first, it is destroyed last.
  const Bytes heic = WithTheCodedItemShown(heif);
  const Bytes configuration = FoundBox(heic, "hvcC");
  const Bytes coded = FoundBox(heic, "mdat");
  const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  Check(
      heif_context_read_from_memory_without_copy(context.get(), heic.data(), heic.size(), nullptr),
      "heif_context_read_from_memory_without_copy");
  heif_image_handle* handle = nullptr;
  Check(heif_context_get_primary_image_handle(context.get(), &handle),
        "heif_context_get_primary_image_handle");
  const std::unique_ptr<heif_image_handle, HandleDeleter> handleOwner(handle);
  const std::unique_ptr<heif_decoding_options, DecodingOptionsDeleter> options(
      heif_decoding_options_alloc());
  // Leaves out turns, mirrors and crops, so that the width and height are those of the coded
  // picture.
  options->ignore_transformations = 1;
  heif_image* image = nullptr;
  Check(heif_decode_image(handle, &image, heif_colorspace_undefined, heif_chroma_undefined,
                          options.get()),
        "heif_decode_image");
  const std::unique_ptr<heif_image, ImageDeleter> imageOwner(image);
  return {.configuration = Bytes(configuration.begin() + kBoxHeaderBytes, configuration.end()),
          .data = Bytes(coded.begin() + kBoxHeaderBytes, coded.end()),
          .width = heif_image_get_primary_width(image),
          .height = heif_image_get_primary_height(image)};
}

// Encodes the drawn picture as HEVC through libheif, without a file on disk. Colour profiles go on
// the image and the orientation into the options, both before the encode call, which writes them
// into the context that is saved at the end.
std::vector<std::uint8_t> CodeHeif(const CodedHeif& coded) {
  const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  heif_encoder* encoder = nullptr;
  Check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder),
        "heif_context_get_encoder_for_format");
  const std::unique_ptr<heif_encoder, EncoderDeleter> encoderOwner(encoder);
  Check(heif_encoder_set_lossy_quality(encoder, 90), "heif_encoder_set_lossy_quality");

  const auto image = BusyRgbImage(coded.width, coded.height);
  if (!coded.iccProfile.empty()) {
    Check(heif_image_set_raw_color_profile(image.get(), "prof", coded.iccProfile.data(),
                                           coded.iccProfile.size()),
          "heif_image_set_raw_color_profile");
  }
  if (coded.nclx) {
    const std::unique_ptr<heif_color_profile_nclx, NclxDeleter> nclx(
        heif_nclx_color_profile_alloc());
    nclx->color_primaries = static_cast<heif_color_primaries>(coded.nclx->colourPrimaries);
    nclx->transfer_characteristics =
        static_cast<heif_transfer_characteristics>(coded.nclx->transferCharacteristics);
    nclx->matrix_coefficients =
        static_cast<heif_matrix_coefficients>(coded.nclx->matrixCoefficients);
    nclx->full_range_flag = coded.nclx->fullRange ? 1 : 0;
    Check(heif_image_set_nclx_color_profile(image.get(), nclx.get()),
          "heif_image_set_nclx_color_profile");
  }

  const std::unique_ptr<heif_encoding_options, OptionsDeleter> options(
      heif_encoding_options_alloc());
  options->image_orientation = static_cast<heif_orientation>(coded.orientation);
  // Asks for both colour boxes only when the fixture has both profiles.
  options->save_two_colr_boxes_when_ICC_and_nclx_available =
      !coded.iccProfile.empty() && coded.nclx ? 1 : 0;
  // By default libheif leaves a HEIC's nclx box out, for macOS' sake.
  options->macOS_compatibility_workaround_no_nclx_profile = 0;
  Check(heif_context_encode_image(context.get(), image.get(), encoder, options.get(), nullptr),
        "heif_context_encode_image");
  std::vector<std::uint8_t> file;
  heif_writer writer{.writer_api_version = 1, .write = AppendToVector};
  Check(heif_context_write(context.get(), &writer, &file), "heif_context_write");
  return file;
}

// Rewrites the size in every `ispe` box, so a grid and its tiles all get the same one. The coded
// data and its configuration stay as they are, and may then disagree with it.
std::vector<std::uint8_t> WithDeclaredHeifSize(std::vector<std::uint8_t> heif, std::uint32_t width,
                                               std::uint32_t height) {
  // An ispe box: size, "ispe", version and flags, then width and height.
  constexpr std::size_t kTypeAt = 4;
  constexpr std::size_t kWidthAt = 12;
  constexpr std::size_t kBoxBytes = 20;
  bool found = false;
  for (std::size_t at = 0; at + kBoxBytes <= heif.size(); ++at) {
    // Here `at` is the start of the box, not of its type. The size of exactly 20 is checked as
    // well, so the four letters alone do not get other bytes overwritten.
    if (std::equal(heif.begin() + long(at + kTypeAt), heif.begin() + long(at + kTypeAt + 4),
                   "ispe") &&
        ReadBigEndian32(heif, at) == kBoxBytes) {
      WriteBigEndian32(heif, at + kWidthAt, width);
      WriteBigEndian32(heif, at + kWidthAt + 4, height);
      found = true;
    }
  }
  if (!found) {
    throw std::runtime_error("no ispe box to rewrite");
  }
  return heif;
}

// Fills everything after the first `mdat` type with 0xFF, up to the end of the file and past the
// end of the box if more follows. The size before the type and all earlier boxes keep their bytes,
// so the file can still be parsed up to its coded data.
std::vector<std::uint8_t> WithGarbledCodedData(std::vector<std::uint8_t> heif) {
  const std::string_view type = "mdat";
  const auto found = std::search(heif.begin(), heif.end(), type.begin(), type.end());
  if (found == heif.end()) {
    throw std::runtime_error("no mdat box to garble");
  }
  std::fill(found + static_cast<long>(type.size()), heif.end(), 0xFF);
  return heif;
}

// Makes the first sequence parameter set a unit of one byte without changing the length of the
// box, so no size or offset elsewhere needs an update. WithOneByteNalUnit, in contrast, lets the
// box grow.
std::vector<std::uint8_t> WithOneByteNalInConfiguration(std::vector<std::uint8_t> heif) {
  const std::string_view type = "hvcC";
  const auto found = std::search(heif.begin(), heif.end(), type.begin(), type.end());
  if (found == heif.end()) {
    throw std::runtime_error("no hvcC box");
  }
  // After the box's type: 22 bytes of settings, the count of arrays, then
  // each array: its NAL type, its count of units and each unit's length and bytes.
  const std::size_t boxEnd = std::size_t(found - heif.begin()) - 4 +
                             ReadBigEndian32(heif, std::size_t(found - heif.begin()) - 4);
  std::size_t at = std::size_t(found - heif.begin()) + 4 + 22;
  const int arrays = heif.at(at++);
  for (int array = 0; array < arrays && at + 3 <= boxEnd; ++array) {
    // The low 6 bits are the type; the bits above them are not part of it.
    const int nalType = heif[at] & 0x3F;
    const std::size_t countAt = at + 1;
    const unsigned units = unsigned(heif[countAt]) << 8 | heif[countAt + 1];
    at += 3;
    const std::size_t firstLength = unsigned(heif[at]) << 8 | heif[at + 1];
    constexpr int kSequenceParameterSet = 33;
    // Splitting takes 1 byte for the first unit and 2 for the second one's length, so 4 is the
    // least that leaves the second a byte.
    if (nalType == kSequenceParameterSet && firstLength >= 4) {
      // The unit becomes its first byte (0x42); the rest a unit of its own.
      heif[at] = 0;
      heif[at + 1] = 1;
      // The new length overwrites the unit's second and third bytes. A unit of 40 bytes becomes
      // one of 1 and one of 37: with the added length field that is again 40, and the next array
      // stays in place.
      heif[at + 3] = static_cast<std::uint8_t>((firstLength - 3) >> 8);
      heif[at + 4] = static_cast<std::uint8_t>(firstLength - 3);
      heif[countAt] = static_cast<std::uint8_t>((units + 1) >> 8);
      heif[countAt + 1] = static_cast<std::uint8_t>(units + 1);
      return heif;
    }
    // Steps over each unit of the array, its 2-byte length and its bytes, to reach the next array.
    for (unsigned unit = 0; unit < units && at + 2 <= boxEnd; ++unit) {
      at += 2 + (unsigned(heif[at]) << 8 | heif[at + 1]);
    }
  }
  throw std::runtime_error("no sequence parameter set in the hvcC box");
}

}  // namespace mosaiku::testing_support

/*
 * Builds PNG and WebP files and ICC profiles in memory from repeatable noise, and alters finished
 * ones, so that a decoder can be tested without stored pictures. Pixel values come from an integer
 * hash, and go through libpng's writer or libwebp's encoder into a byte vector. PNG edits work on
 * the finished bytes: they find a chunk, overwrite or insert fields, and recompute the CRC unless
 * a bad one is wanted. WebP animations and embedded profiles are assembled by libwebpmux, and
 * profiles are built and serialised by LittleCMS. Library objects are held by owners that release
 * them when a failure is thrown as a runtime_error.
 */
#include "PictureFixtures.h"

#include <lcms2.h>
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <memory>
#include <stdexcept>

namespace mosaiku::testing_support {
namespace {

// Depends on nothing but its arguments, so a fixture has the same pixels on each run. The
// arithmetic is unsigned because the products are meant to wrap. The shifts then carry high bits
// down to the low ones, which the callers' modulo operations read.
std::uint32_t Hash(int x, int y, int channel, int salt) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                    static_cast<std::uint32_t>(y) * 19349663u ^
                    static_cast<std::uint32_t>(channel) * 83492791u ^
                    static_cast<std::uint32_t>(salt) * 2654435761u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

// A sample in 0..maximum; alpha takes its extremes often, since fully
// transparent and fully opaque pixels are where a wrong formula shows first.
std::uint16_t NoiseSample(int x, int y, int channel, int maximum, bool isAlpha) {
  // The maximum serves as the salt, so files of different bit depths get different noise and not
  // one pattern rescaled.
  const std::uint32_t h = Hash(x, y, channel, maximum);
  if (isAlpha && h % 5 == 0) {
    return 0;
  }
  if (isAlpha && h % 5 == 1) {
    return static_cast<std::uint16_t>(maximum);
  }
  // The low byte is dropped because the modulo 5 tests above already used the low bits. Adding 1
  // makes the maximum itself reachable, and it is added in 32 bits since 65535 + 1 would not fit
  // in 16.
  return static_cast<std::uint16_t>((h >> 8) % (static_cast<std::uint32_t>(maximum) + 1));
}

// Grey and palette files fall to the default: a palette pixel is one sample, its index, whatever
// its colour.
int ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// Transparency from a tRNS chunk does not count here, as it adds no sample to the pixel.
bool HasAlphaChannel(int colourType) {
  return colourType == PNG_COLOR_TYPE_GRAY_ALPHA || colourType == PNG_COLOR_TYPE_RGB_ALPHA;
}

// The rows packed as PNG stores them: samples below 8 bits packed from the
// high bit, 16-bit samples big-endian.
std::vector<std::uint8_t> PackRow(const std::vector<std::uint16_t>& samples, int bitDepth) {
  std::vector<std::uint8_t> row;
  if (bitDepth == 16) {
    for (const std::uint16_t sample : samples) {
      row.push_back(static_cast<std::uint8_t>(sample >> 8));
      row.push_back(static_cast<std::uint8_t>(sample));
    }
    return row;
  }
  // Rounds up to whole bytes: 13 samples of 4 bits are 52 bits, so 7 bytes. The zero fill matters,
  // since samples are ORed in and the unused low bits of the last byte stay zero.
  row.assign((samples.size() * static_cast<std::size_t>(bitDepth) + 7) / 8, 0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::size_t bit = i * static_cast<std::size_t>(bitDepth);
    // At 4 bits, sample 0 is shifted by 4 into the high half and sample 1 by 0 into the low half.
    // Depths of 1, 2, 4 and 8 divide a byte evenly, so no sample straddles two bytes and the shift
    // is never negative.
    row[bit / 8] |= static_cast<std::uint8_t>(samples[i] << (8 - bitDepth - bit % 8));
  }
  return row;
}

// The io pointer is the vector handed to png_set_write_fn, which must outlive the writing.
extern "C" void AppendToVector(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Given in place of a null pointer, for which libpng would use its default flush and treat the io
// pointer as a FILE.
extern "C" void NoFlush(png_structp) {}

// libpng leaves on an error through longjmp, so nothing here has a destructor.
bool WritePng(png_structp png, png_infop info, png_bytepp rows) {
  // Zero on the direct call, nonzero when libpng jumps back here after an error. The false result
  // lets the caller throw from ordinary C++ code, where its vectors are destroyed normally.
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

// The CRC-32 that PNG uses, computed bit by bit with the reflected polynomial. It must run over a
// chunk's type and data but not its length field.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
      // is applied exactly when the bit shifted out was 1.
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return crc ^ 0xFFFFFFFFu;
}

// Needs four bytes from `at` on. The bytes are widened to 32 bits before the shift, so a high bit
// in the first one cannot overflow an int.
std::uint32_t ReadBigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// Overwrites four existing bytes and never grows the vector.
void WriteBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  }
}

// Where the named chunk starts (its length field), or throws.
std::size_t FindChunk(const std::vector<std::uint8_t>& png, const std::string& type) {
  // Starts after the 8-byte signature. A chunk takes 12 bytes (length, type, CRC) plus its data,
  // so from an IHDR at 8 with 13 bytes of data the next chunk is at 33. The loop condition keeps
  // the length and type reads within the file.
  for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + ReadBigEndian(png, at)) {
    if (std::string(png.begin() + static_cast<long>(at) + 4,
                    png.begin() + static_cast<long>(at) + 8) == type) {
      return at;
    }
  }
  throw std::runtime_error("no " + type + " chunk");
}

// Frees the libpng structures on return and on a throw alike. `info` is created from `png`, so the
// order of the two members matters.
struct PngWriter {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

}  // namespace

MadePng MakePng(const PngFixture& fixture) {
  const int channels = ChannelsOf(fixture.colourType);
  const bool palette = fixture.colourType == PNG_COLOR_TYPE_PALETTE;
  // 15 at 4 bits, 65535 at 16: the largest sample, and for a palette also the last index.
  const int maximum = (1 << fixture.bitDepth) - 1;
  MadePng made;

  PngWriter writer;
  // The header is set first, because the chunks set after it are understood by its colour type and
  // bit depth.
  png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(fixture.width),
               static_cast<png_uint_32>(fixture.height), fixture.bitDepth, fixture.colourType,
               fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

  std::vector<png_color> colours;
  std::vector<png_byte> alphas;
  png_color_16 keyColour{};
  if (palette) {
    // One colour for each index the pixels can hold, 16 at 4 bits, so no pixel points past the
    // palette.
    for (int entry = 0; entry <= maximum; ++entry) {
      colours.push_back({static_cast<png_byte>(Hash(entry, 0, 0, 7) >> 8),
                         static_cast<png_byte>(Hash(entry, 0, 1, 7) >> 8),
                         static_cast<png_byte>(Hash(entry, 0, 2, 7) >> 8)});
      // Fewer alphas than colours: the entries past them are opaque.
      alphas.push_back(static_cast<png_byte>(NoiseSample(entry, 1, 3, 255, true)));
    }
    // Guarantees a fully transparent entry whatever the noise gave. With 16 colours, 15 alphas are
    // kept and the last entry is left opaque.
    alphas.front() = 0;
    alphas.resize(std::max<std::size_t>(1, alphas.size() - 1));
    png_set_PLTE(writer.png, writer.info, colours.data(), static_cast<int>(colours.size()));
    if (fixture.transparency) {
      png_set_tRNS(writer.png, writer.info, alphas.data(), static_cast<int>(alphas.size()),
                   nullptr);
    }
  } else if (fixture.transparency) {
    for (int channel = 0; channel < channels; ++channel) {
      // This is the noise that pixel (5, 3) would have anyway, so the key is a value within the
      // file's own bit depth.
      made.key.push_back(NoiseSample(5, 3, channel, maximum, false));
    }
    if (channels == 1) {
      keyColour.gray = made.key[0];
    } else {
      keyColour.red = made.key[0];
      keyColour.green = made.key[1];
      keyColour.blue = made.key[2];
    }
    png_set_tRNS(writer.png, writer.info, nullptr, 0, &keyColour);
  }
  if (fixture.gammaAndChromaticity) {
    // A file gamma of 1/1.8 is far from sRGB's, so a decoder that applies it changes the samples.
    // The chromaticities beside it are sRGB's own white and primaries.
    png_set_gAMA(writer.png, writer.info, 1.0 / 1.8);
    png_set_cHRM(writer.png, writer.info, 0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06);
  }
  if (!fixture.iccProfile.empty()) {
    png_set_iCCP(writer.png, writer.info, "icc", PNG_COMPRESSION_TYPE_BASE,
                 fixture.iccProfile.data(), static_cast<png_uint_32>(fixture.iccProfile.size()));
  }
  if (fixture.srgbChunk) {
    png_set_sRGB(writer.png, writer.info, PNG_sRGB_INTENT_PERCEPTUAL);
  }

  // Owns the row bytes that libpng later reads through bare pointers, so it is complete before the
  // pointers are taken and is not changed after.
  std::vector<std::vector<std::uint8_t>> packed;
  for (int y = 0; y < fixture.height; ++y) {
    std::vector<std::uint16_t> samples;
    for (int x = 0; x < fixture.width; ++x) {
      // Every fourth pixel wears the colour key, so that the key is tested.
      const bool keyed = !made.key.empty() && (x + y) % 4 == 0;
      for (int channel = 0; channel < channels; ++channel) {
        const bool isAlpha = HasAlphaChannel(fixture.colourType) && channel == channels - 1;
        // A keyed pixel takes the key in all its channels, since a colour key matches whole pixels
        // and not single samples.
        samples.push_back(keyed ? made.key[static_cast<std::size_t>(channel)]
                                : NoiseSample(x, y, channel, maximum, isAlpha));
      }
    }
    packed.push_back(PackRow(samples, fixture.bitDepth));
  }
  std::vector<png_bytep> rows;
  for (auto& row : packed) {
    rows.push_back(row.data());
  }

  // Must come before WritePng, whose first call already produces output.
  png_set_write_fn(writer.png, &made.bytes, AppendToVector, NoFlush);
  if (!WritePng(writer.png, writer.info, rows.data())) {
    throw std::runtime_error("libpng could not write " + fixture.name);
  }
  return made;
}

std::vector<std::uint8_t> WithBadCrc(std::vector<std::uint8_t> png, const std::string& chunk) {
  const std::size_t at = FindChunk(png, chunk);
  // Skips length, type and data to reach the CRC's first byte: for IHDR at 8 that is byte 29. XOR
  // with a nonzero value is certain to change it, while the chunk's data stays intact.
  png[at + 8 + ReadBigEndian(png, at)] ^= 0x5A;
  return png;
}

std::vector<std::uint8_t> WithChunkBeforeHeader(std::vector<std::uint8_t> png) {
  constexpr std::size_t kSignature = 8;
  constexpr std::uint32_t kDataBytes = 16;
  std::vector<std::uint8_t> chunk(4 + 4 + kDataBytes + 4, 0);
  WriteBigEndian(chunk, 0, kDataBytes);
  const std::string type = "prVt";
  std::copy(type.begin(), type.end(), chunk.begin() + 4);
  // The CRC covers the 20 bytes of type and data from offset 4 and is stored after them, at 24.
  // The zero fill above has already supplied the data.
  WriteBigEndian(chunk, 8 + kDataBytes, Crc32(chunk.data() + 4, 4 + kDataBytes));
  // Goes in right after the signature, so a header that was at byte 8 now starts at 36.
  png.insert(png.begin() + kSignature, chunk.begin(), chunk.end());
  return png;
}

std::vector<std::uint8_t> WithDeclaredPngSize(std::vector<std::uint8_t> png, std::uint32_t width,
                                              std::uint32_t height) {
  const std::size_t at = FindChunk(png, "IHDR");
  WriteBigEndian(png, at + 8, width);
  WriteBigEndian(png, at + 12, height);
  // IHDR's 13 data bytes begin with width and height. Its CRC is renewed so that a decoder gets as
  // far as believing the new size; the compressed rows still have the old one.
  WriteBigEndian(png, at + 8 + 13, Crc32(png.data() + at + 4, 4 + 13));
  return png;
}

namespace {

// Interleaved samples, row after row without padding, which is the stride Encode passes on.
// Another salt shifts the gradients and changes the noise, so two pictures of an animation differ.
std::vector<std::uint8_t> BusyPixels(int width, int height, int channels, int salt) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int channel = 0; channel < channels; ++channel) {
        const bool isAlpha = channel == 3;
        // Gradients with noise, so that the lossy coder has edges and areas.
        const int gradient = (channel % 2 == 0 ? x * 255 / width : y * 255 / height) + salt;
        // Noise from -30 to 30, made signed before the subtraction. The sum can leave the byte
        // range, hence the clamp: at x = 38 of 39 with salt 0 the gradient is 248, and 30 more
        // would be 278.
        const int noise = static_cast<int>(Hash(x, y, channel, salt) % 61) - 30;
        // The salt stands in the channel's place here, so that alpha also varies with it.
        pixels.push_back(isAlpha ? static_cast<std::uint8_t>(NoiseSample(x, y, salt, 255, true))
                                 : static_cast<std::uint8_t>(std::clamp(gradient + noise, 0, 255)));
      }
    }
  }
  return pixels;
}

std::vector<std::uint8_t> Encode(const WebpFixture& fixture, int salt) {
  const int channels = fixture.alpha ? 4 : 3;
  const std::vector<std::uint8_t> pixels =
      BusyPixels(fixture.width, fixture.height, channels, salt);
  const int stride = fixture.width * channels;
  std::uint8_t* output = nullptr;
  std::size_t size = 0;
  if (fixture.lossless) {
    size =
        fixture.alpha
            ? WebPEncodeLosslessRGBA(pixels.data(), fixture.width, fixture.height, stride, &output)
            : WebPEncodeLosslessRGB(pixels.data(), fixture.width, fixture.height, stride, &output);
  } else {
    size = fixture.alpha
               ? WebPEncodeRGBA(pixels.data(), fixture.width, fixture.height, stride, 80, &output)
               : WebPEncodeRGB(pixels.data(), fixture.width, fixture.height, stride, 80, &output);
  }
  // libwebp's simple encoders report failure as a size of zero.
  if (size == 0) {
    throw std::runtime_error("libwebp could not encode " + fixture.name);
  }
  std::vector<std::uint8_t> bytes(output, output + size);
  // The buffer was allocated by libwebp and goes back through its own free function, once copied.
  WebPFree(output);
  return bytes;
}

struct MuxDeleter {
  void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};

}  // namespace

std::vector<std::uint8_t> MakeWebP(const WebpFixture& fixture) {
  return Encode(fixture, 0);
}

// The first frame covers columns 4 to 32 and rows 6 to 28, so it leaves a border on the default 41
// by 37 canvas, which the second frame fills exactly.
AnimatedWebP MakeAnimatedWebP(int canvasWidth, int canvasHeight) {
  AnimatedWebP made;
  made.canvasWidth = canvasWidth;
  made.canvasHeight = canvasHeight;
  made.frameLeft = 4;  // WebP places frames at even offsets
  made.frameTop = 6;
  made.firstFrame = Encode({.name = "frame 1", .alpha = true, .width = 29, .height = 23}, 0);
  const std::vector<std::uint8_t> second =
      Encode({.name = "frame 2", .lossless = true, .width = 41, .height = 37}, 40);

  const std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxNew());
  WebPMuxFrameInfo frame{};
  frame.bitstream = {made.firstFrame.data(), made.firstFrame.size()};
  frame.x_offset = made.frameLeft;
  frame.y_offset = made.frameTop;
  frame.duration = 100;
  frame.id = WEBP_CHUNK_ANMF;
  frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
  frame.blend_method = WEBP_MUX_BLEND;
  // The final 1 makes the mux copy the bitstream, so `frame` can be reused for the second picture.
  // From here on `good` short-circuits: after one failure the later calls are skipped and a single
  // throw reports it.
  bool good = WebPMuxPushFrame(mux.get(), &frame, 1) == WEBP_MUX_OK;
  frame.bitstream = {second.data(), second.size()};
  frame.x_offset = 0;
  frame.y_offset = 0;
  good = good && WebPMuxPushFrame(mux.get(), &frame, 1) == WEBP_MUX_OK;
  const WebPMuxAnimParams animation{0xFF00FF00u, 0};  // an opaque green background, a hint only
  good = good && WebPMuxSetAnimationParams(mux.get(), &animation) == WEBP_MUX_OK;
  good = good && WebPMuxSetCanvasSize(mux.get(), canvasWidth, canvasHeight) == WEBP_MUX_OK;
  // Starts empty so that clearing it is harmless when a step before the assembly has failed.
  WebPData assembled{};
  good = good && WebPMuxAssemble(mux.get(), &assembled) == WEBP_MUX_OK;
  if (!good) {
    WebPDataClear(&assembled);
    throw std::runtime_error("libwebpmux could not assemble the animation");
  }
  made.file.assign(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return made;
}

std::vector<std::uint8_t> WithWebpIccProfile(const std::vector<std::uint8_t>& webp,
                                             const std::vector<std::uint8_t>& profile) {
  const WebPData still{webp.data(), webp.size()};
  const std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxCreate(&still, 1));
  const WebPData icc{profile.data(), profile.size()};
  WebPData assembled{};
  // The mux is null when the bytes cannot be parsed as WebP, so that is tested before it is used.
  if (!mux || WebPMuxSetChunk(mux.get(), "ICCP", &icc, 1) != WEBP_MUX_OK ||
      WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) {
    WebPDataClear(&assembled);
    throw std::runtime_error("libwebpmux could not add the profile");
  }
  std::vector<std::uint8_t> made(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return made;
}

namespace {

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct ToneCurveFreer {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using ToneCurve = std::unique_ptr<cmsToneCurve, ToneCurveFreer>;

// Saves twice: with no buffer LittleCMS just reports the size, then it fills a vector of that
// size. The null test also catches a profile that could not be created, so callers pass the result
// of creation straight in.
std::vector<std::uint8_t> Saved(const Profile& profile) {
  cmsUInt32Number size = 0;
  if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size)) {
    throw std::runtime_error("LittleCMS could not make the profile");
  }
  std::vector<std::uint8_t> bytes(size);
  cmsSaveProfileToMem(profile.get(), bytes.data(), &size);
  return bytes;
}

ToneCurve CurveOf(RgbSpace space) {
  if (space == RgbSpace::AdobeRgb) {
    return ToneCurve(cmsBuildGamma(nullptr, 563.0 / 256.0));
  }
  // The order is exponent, a, b, c, d of parametric type 4: (aX + b) to the exponent from d
  // upwards, and cX below it. Display P3 takes this curve too.
  const cmsFloat64Number srgb[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  return ToneCurve(cmsBuildParametricToneCurve(nullptr, 4, srgb));
}

// Samples the curve at even steps over the 16-bit range, both ends included: 3 points read it at
// 0, 32767 and 65535. It needs at least two points, because the step divides by points - 1.
ToneCurve Tabulated(const cmsToneCurve* curve, int points) {
  std::vector<cmsUInt16Number> table(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    table[static_cast<std::size_t>(i)] =
        cmsEvalToneCurve16(curve, static_cast<cmsUInt16Number>(i * 65535 / (points - 1)));
  }
  return ToneCurve(cmsBuildTabulatedToneCurve16(nullptr, points, table.data()));
}

}  // namespace

std::vector<std::uint8_t> MakeRgbProfile(RgbSpace space, int curvePoints) {
  const cmsCIExyY d65{0.3127, 0.3290, 1};
  const cmsCIExyYTRIPLE primaries =
      space == RgbSpace::DisplayP3
          ? cmsCIExyYTRIPLE{{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}
      : space == RgbSpace::AdobeRgb
          ? cmsCIExyYTRIPLE{{0.640, 0.330, 1}, {0.210, 0.710, 1}, {0.150, 0.060, 1}}
          : cmsCIExyYTRIPLE{{0.640, 0.330, 1}, {0.300, 0.600, 1}, {0.150, 0.060, 1}};
  ToneCurve curve = CurveOf(space);
  // Three tables of slightly different lengths, so that none is stored as a
  // link to another.
  std::vector<ToneCurve> curves;
  for (int channel = 0; channel < 3; ++channel) {
    // For 1024 points the tables have 1024, 1025 and 1026 entries. Without tables each channel
    // gets its own duplicate, so that each owner frees a different curve.
    curves.push_back(curvePoints > 0 ? Tabulated(curve.get(), curvePoints + channel)
                                     : ToneCurve(cmsDupToneCurve(curve.get())));
  }
  // Borrowed pointers: `curves` keeps them alive until the profile has been created and saved.
  cmsToneCurve* const transfer[3] = {curves[0].get(), curves[1].get(), curves[2].get()};
  return Saved(Profile(cmsCreateRGBProfile(&d65, &primaries, transfer)));
}

std::vector<std::uint8_t> MakeGreyProfile() {
  const ToneCurve gamma(cmsBuildGamma(nullptr, 2.2));
  // The D50 white point belongs to LittleCMS and is not freed here.
  return Saved(Profile(cmsCreateGrayProfile(cmsD50_xyY(), gamma.get())));
}

}  // namespace mosaiku::testing_support

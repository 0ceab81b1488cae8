// The one place that calls libheif. libheif reports through the error struct
// each call returns, so no longjmp is involved; its context, handle, image
// and nclx description are held by small owners that free them on every way out.
#include "HeifDecoder.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HeifGridCheck.h"
#include "HeifLibrary.h"
#include "MemoryRule.h"
#include "OverMatte.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/MessageText.h"
#include "mosaiku/core/ThreadsAvailable.h"

namespace mosaiku {
namespace {

constexpr std::size_t kRgbBytes = 3;
constexpr int kEightBits = 8;

Error HeifError(const std::string& reason) {
  return Error("HEIF error: " + reason);
}

// libheif's message names the kind of error and the detail ("Invalid input:
// No 'meta' box"); some details end in a line break.
void Check(const heif_error& error) {
  if (error.code != heif_error_Ok) {
    std::string reason = error.message ? error.message : "";
    std::replace_if(
        reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    throw HeifError(TrimTrailingStopsAndBlanks(reason));
  }
}

struct ContextDeleter {
  void operator()(heif_context* context) const { Libheif().context_free(context); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* handle) const { Libheif().image_handle_release(handle); }
};
struct ImageDeleter {
  void operator()(heif_image* image) const { Libheif().image_release(image); }
};
struct NclxDeleter {
  void operator()(heif_color_profile_nclx* nclx) const { Libheif().nclx_color_profile_free(nclx); }
};
using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;
using Image = std::unique_ptr<heif_image, ImageDeleter>;

// The file is read in place: `bytes` must outlive the context.
Context ReadContext(std::span<const std::uint8_t> bytes) {
  Context context(Libheif().context_alloc());
  if (!context) {
    throw HeifError("cannot make a decoding context");
  }
  if constexpr (!kThreadsAvailable) {
    // Its tiles one after the other: a thread it starts for one would never run.
    Libheif().context_set_max_decoding_threads(context.get(), 0);
  }
  Check(Libheif().context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(),
                                                        nullptr));
  return context;
}

Handle PrimaryImage(heif_context* context) {
  heif_image_handle* handle = nullptr;
  Check(Libheif().context_get_primary_image_handle(context, &handle));
  return Handle(handle);
}

heif_item_id PrimaryItem(heif_context* context) {
  heif_item_id item = 0;
  Check(Libheif().context_get_primary_image_ID(context, &item));
  return item;
}

// What the picture asks of libheif, as its header declares it, before decoding.
struct Layout {
  int width = 0;  // with the file's rotation and crop applied
  int height = 0;
  bool alpha = false;
  bool deep = false;  // more than 8 bits a sample, decoded as 16-bit samples

  int Channels() const { return alpha ? 4 : 3; }
  std::size_t SampleBytes() const { return deep ? 2 : 1; }
  // libheif holds the coded planes, their conversion to interleaved RGB and,
  // for a rotated, mirrored or cropped picture, a transformed copy, each of at
  // most one sample per channel; the picture itself takes three bytes.
  std::size_t BytesPerPixel() const {
    return kRgbBytes + 3 * std::size_t(Channels()) * SampleBytes();
  }
  heif_chroma Chroma() const {
    if (deep) {
      return alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE;
    }
    return alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB;
  }
};

Layout LayoutOf(const heif_image_handle* handle) {
  const Layout layout{.width = Libheif().image_handle_get_width(handle),
                      .height = Libheif().image_handle_get_height(handle),
                      .alpha = Libheif().image_handle_has_alpha_channel(handle) != 0,
                      .deep = Libheif().image_handle_get_luma_bits_per_pixel(handle) > kEightBits};
  if (layout.width <= 0 || layout.height <= 0) {
    throw HeifError("the header declares a picture of " + std::to_string(layout.width) + " x " +
                    std::to_string(layout.height) + " pixels");
  }
  return layout;
}

ColourDescription ColourOf(const heif_image_handle* handle) {
  ColourDescription colour;
  const std::size_t iccBytes = Libheif().image_handle_get_raw_color_profile_size(handle);
  if (iccBytes > 0) {
    colour.iccProfile.resize(iccBytes);
    if (Libheif().image_handle_get_raw_color_profile(handle, colour.iccProfile.data()).code !=
        heif_error_Ok) {
      colour.iccProfile.clear();
    }
  }
  heif_color_profile_nclx* nclx = nullptr;
  const heif_error nclxRead = Libheif().image_handle_get_nclx_color_profile(handle, &nclx);
  // libheif hands over the description it made even where it reports a value
  // out of range, so it is freed whatever the answer.
  const std::unique_ptr<heif_color_profile_nclx, NclxDeleter> owner(nclx);
  if (nclxRead.code == heif_error_Ok && nclx) {
    colour.nclx = NclxColour{
        .colourPrimaries = static_cast<std::uint16_t>(nclx->color_primaries),
        .transferCharacteristics = static_cast<std::uint16_t>(nclx->transfer_characteristics),
        .matrixCoefficients = static_cast<std::uint16_t>(nclx->matrix_coefficients),
        .fullRange = nclx->full_range_flag != 0};
  }
  return colour;
}

Image DecodeImage(const heif_image_handle* handle, const Layout& layout) {
  heif_image* decoded = nullptr;
  const heif_error error =
      Libheif().decode_image(handle, &decoded, heif_colorspace_RGB, layout.Chroma(), nullptr);
  Image image(decoded);
  // Memory the system refuses (a container's limit, ulimit -v) refuses the
  // picture as the budget does; libheif's own limits keep their words.
  if (error.code == heif_error_Memory_allocation_error &&
      error.subcode != heif_suberror_Security_limit_exceeded) {
    throw PictureTooLarge(layout.width, layout.height);
  }
  Check(error);
  return image;
}

// One row of 16-bit little-endian samples of `bits` significant bits, scaled
// to 8 bits with rounding.
void ScaleRowToEightBits(const std::uint8_t* samples, int bits, std::uint8_t* scaled,
                         std::size_t count) {
  const unsigned maximum = (1u << bits) - 1;
  for (std::size_t i = 0; i < count; ++i, samples += 2) {
    const unsigned sample = std::min<unsigned>(samples[0] | samples[1] << 8, maximum);
    scaled[i] = static_cast<std::uint8_t>((sample * 255 + maximum / 2) / maximum);
  }
}

Picture PictureOf(const heif_image* image, const Layout& layout,
                  const TransparencyPolicy& transparency) {
  int stride = 0;
  const std::uint8_t* plane =
      Libheif().image_get_plane_readonly(image, heif_channel_interleaved, &stride);
  const int bits = Libheif().image_get_bits_per_pixel_range(image, heif_channel_interleaved);
  if (!plane || (layout.deep && (bits < 1 || bits > 16))) {
    throw HeifError("the decoded picture has no usable samples");
  }
  Picture picture = Picture::CreateRgb(layout.width, layout.height);
  if (layout.alpha && transparency.keepTransparent) {
    picture.AddTransparencyMask();
  }
  const std::size_t samplesPerRow = std::size_t(layout.Channels()) * std::size_t(layout.width);
  std::vector<std::uint8_t> scaled(layout.deep ? samplesPerRow : 0);
  for (int y = 0; y < layout.height; ++y) {
    const std::uint8_t* row = plane + std::size_t(stride) * std::size_t(y);
    if (layout.deep) {
      ScaleRowToEightBits(row, bits, scaled.data(), samplesPerRow);
      row = scaled.data();
    }
    RowOverMatte(row, layout.Channels(), picture.Row(y), layout.width, transparency.matte,
                 picture.MaskRow(y));
  }
  return picture;
}

// A header that declares another size than the coded picture holds is damage,
// even where libheif decodes what is there.
void CheckDecodedSize(const heif_image* image, const Layout& layout) {
  const int width = Libheif().image_get_width(image, heif_channel_interleaved);
  const int height = Libheif().image_get_height(image, heif_channel_interleaved);
  if (width != layout.width || height != layout.height) {
    throw HeifError("the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels, not the " + std::to_string(layout.width) + " x " +
                    std::to_string(layout.height) + " its header declares");
  }
}

}  // namespace

DecodedPicture DecodeHeif(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                          const TransparencyPolicy& transparency) {
  const Context context = ReadContext(bytes);
  const Handle handle = PrimaryImage(context.get());
  const Layout layout = LayoutOf(handle.get());
  RequireMemoryFor(layout.width, layout.height, layout.BytesPerPixel(), memoryBudget);
  RequireDerivedPicturesAsDeclared(bytes, PrimaryItem(context.get()), layout.BytesPerPixel(),
                                   memoryBudget);
  ColourDescription colour = ColourOf(handle.get());
  const Image image = DecodeImage(handle.get(), layout);
  CheckDecodedSize(image.get(), layout);
  return RefusedWhenMemoryRunsOut(layout.width, layout.height, [&] {
    return DecodedPicture{PictureOf(image.get(), layout, transparency), std::move(colour)};
  });
}

}  // namespace mosaiku

// The one place that calls libwebp and libwebpdemux. libwebp reports through
// status codes, so no longjmp is involved; its objects are held by small
// owners that free them on every way out.
#include "WebpDecoder.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <string>

#include "MemoryRule.h"
#include "OverMatte.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/LargeBuffer.h"

namespace mosaiku {
namespace {

constexpr std::size_t kRgbBytes = 3;
constexpr std::size_t kRgbaBytes = 4;
// libwebp keeps a lossless image, and the alpha plane of a lossy one, whole
// as 32-bit pixels while it decodes.
constexpr std::size_t kLibwebpWholeImageBytes = 4;

std::string ReasonOf(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
      return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "unsupported feature";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "not enough data";
    default:
      return "decoding failed (status " + std::to_string(static_cast<int>(status)) + ")";
  }
}

[[noreturn]] void ThrowWebPError(VP8StatusCode status) {
  throw Error("WebP error: " + ReasonOf(status));
}

WebPBitstreamFeatures FeaturesOf(std::span<const std::uint8_t> bytes) {
  WebPBitstreamFeatures features{};
  const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
  if (status != VP8_STATUS_OK) {
    ThrowWebPError(status);
  }
  return features;
}

std::size_t BytesPerPixel(const WebPBitstreamFeatures& features) {
  const bool lossless = features.format == 2;
  return kRgbBytes + (features.has_alpha ? kRgbaBytes : 0) +
         (lossless || features.has_alpha ? kLibwebpWholeImageBytes : 0);
}

// One decode of a still bitstream into caller-owned memory.
class StillDecode {
 public:
  StillDecode() {
    if (!WebPInitDecoderConfig(&config_)) {
      throw Error("WebP error: the library does not match its headers");
    }
  }
  ~StillDecode() { WebPFreeDecBuffer(&config_.output); }
  StillDecode(const StillDecode&) = delete;
  StillDecode& operator=(const StillDecode&) = delete;

  // Memory libwebp cannot get refuses `picture`, which the bitstream is decoded into.
  void Into(std::span<const std::uint8_t> bytes, WEBP_CSP_MODE mode, std::uint8_t* first,
            int stride, std::size_t size, const Picture& picture) {
    config_.output.colorspace = mode;
    config_.output.is_external_memory = 1;
    config_.output.u.RGBA.rgba = first;
    config_.output.u.RGBA.stride = stride;
    config_.output.u.RGBA.size = size;
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config_);
    if (status == VP8_STATUS_OUT_OF_MEMORY) {
      throw PictureTooLarge(picture.Width(), picture.Height());
    }
    if (status != VP8_STATUS_OK) {
      ThrowWebPError(status);
    }
  }

 private:
  WebPDecoderConfig config_{};
};

// A still bitstream of width x height pixels, laid over the matte at (left,
// top) of the picture, its transparent pixels marked where the picture has a mask.
void DecodeStillInto(std::span<const std::uint8_t> bytes, bool hasAlpha, int width, int height,
                     Picture& picture, int left, int top, TColor matte) {
  const std::size_t rowBytes = kRgbBytes * std::size_t(width);
  std::uint8_t* const first = picture.Row(top) + kRgbBytes * std::size_t(left);
  if (!hasAlpha) {
    StillDecode().Into(bytes, MODE_RGB, first, static_cast<int>(picture.RowBytes()),
                       picture.RowBytes() * std::size_t(height - 1) + rowBytes, picture);
    for (int y = 0; y < height && picture.HasTransparencyMask(); ++y) {
      std::memset(picture.MaskRow(top + y) + left, 0, std::size_t(width));
    }
    return;
  }
  const std::size_t rgbaRowBytes = kRgbaBytes * std::size_t(width);
  LargeBuffer rgba = LargeBuffer::TryAllocate(rgbaRowBytes * std::size_t(height));
  if (!rgba.data()) {
    throw PictureTooLarge(picture.Width(), picture.Height());
  }
  StillDecode().Into(bytes, MODE_RGBA, rgba.data(), static_cast<int>(rgbaRowBytes), rgba.size(),
                     picture);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* const mask = picture.MaskRow(top + y);
    RowOverMatte(rgba.data() + rgbaRowBytes * std::size_t(y), 4,
                 picture.Row(top + y) + kRgbBytes * std::size_t(left), width, matte,
                 mask ? mask + left : nullptr);
  }
}

Picture DecodeStill(std::span<const std::uint8_t> bytes, const WebPBitstreamFeatures& features,
                    std::size_t memoryBudget, const TransparencyPolicy& transparency) {
  RequireMemoryFor(features.width, features.height, BytesPerPixel(features), memoryBudget);
  Picture picture = Picture::CreateRgb(features.width, features.height);
  if (features.has_alpha && transparency.keepTransparent) {
    picture.AddTransparencyMask();
  }
  DecodeStillInto(bytes, features.has_alpha != 0, features.width, features.height, picture, 0, 0,
                  transparency.matte);
  return picture;
}

struct DemuxerDeleter {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// A demuxer's frame or chunk iterator, released on every way out.
template <typename Iterator, void (*Release)(Iterator*)>
class DemuxIterator {
 public:
  DemuxIterator() = default;
  ~DemuxIterator() { Release(&iterator_); }
  DemuxIterator(const DemuxIterator&) = delete;
  DemuxIterator& operator=(const DemuxIterator&) = delete;
  Iterator* operator->() { return &iterator_; }
  Iterator* get() { return &iterator_; }

 private:
  Iterator iterator_{};
};
using FrameIterator = DemuxIterator<WebPIterator, WebPDemuxReleaseIterator>;
using ChunkIterator = DemuxIterator<WebPChunkIterator, WebPDemuxReleaseChunkIterator>;

// The first frame of an animation as a viewer first shows it: on its canvas,
// which starts transparent (as libwebp's own animation decoder starts it), so
// what the frame does not cover is the matte, or kept transparent.
Picture DecodeFirstFrame(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                         const TransparencyPolicy& transparency) {
  const WebPData data{bytes.data(), bytes.size()};
  WebPDemuxState state = WEBP_DEMUX_PARSING_HEADER;
  const std::unique_ptr<WebPDemuxer, DemuxerDeleter> demuxer(WebPDemuxPartial(&data, &state));
  // A file cut short fails whole, even where its first frame is complete.
  if (!demuxer || state == WEBP_DEMUX_PARSE_ERROR) {
    ThrowWebPError(VP8_STATUS_BITSTREAM_ERROR);
  }
  if (state != WEBP_DEMUX_DONE) {
    ThrowWebPError(VP8_STATUS_NOT_ENOUGH_DATA);
  }
  const int width = static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH));
  const int height = static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT));
  RequireMemoryFor(width, height, kRgbBytes + kRgbaBytes + kLibwebpWholeImageBytes, memoryBudget);

  FrameIterator frame;
  if (!WebPDemuxGetFrame(demuxer.get(), 1, frame.get())) {
    ThrowWebPError(VP8_STATUS_NOT_ENOUGH_DATA);
  }
  const std::span<const std::uint8_t> fragment(frame->fragment.bytes, frame->fragment.size);
  const WebPBitstreamFeatures features = FeaturesOf(fragment);
  if (features.width != frame->width || features.height != frame->height || frame->x_offset < 0 ||
      frame->y_offset < 0 || frame->x_offset + frame->width > width ||
      frame->y_offset + frame->height > height) {
    ThrowWebPError(VP8_STATUS_BITSTREAM_ERROR);
  }

  Picture picture = Picture::CreateRgb(width, height);
  const std::uint8_t matte[] = {RedOf(transparency.matte), GreenOf(transparency.matte),
                                BlueOf(transparency.matte)};
  for (int y = 0; y < height; ++y) {
    for (std::uint8_t* rgb = picture.Row(y); rgb != picture.Row(y) + picture.RowBytes();
         rgb += kRgbBytes) {
      std::memcpy(rgb, matte, kRgbBytes);
    }
  }
  if (transparency.keepTransparent) {
    picture.AddTransparencyMask();
    for (int y = 0; y < height; ++y) {
      std::memset(picture.MaskRow(y), 1, std::size_t(width));
    }
  }
  DecodeStillInto(fragment, features.has_alpha != 0, frame->width, frame->height, picture,
                  frame->x_offset, frame->y_offset, transparency.matte);
  return picture;
}

// The ICCP chunk of an extended file; nothing for a simple one, which has
// no room for it.
ColourDescription ColourOf(std::span<const std::uint8_t> bytes) {
  ColourDescription colour;
  const WebPData data{bytes.data(), bytes.size()};
  const std::unique_ptr<WebPDemuxer, DemuxerDeleter> demuxer(WebPDemux(&data));
  ChunkIterator chunk;
  if (demuxer && WebPDemuxGetChunk(demuxer.get(), "ICCP", 1, chunk.get())) {
    colour.iccProfile.assign(chunk->chunk.bytes, chunk->chunk.bytes + chunk->chunk.size);
  }
  return colour;
}

}  // namespace

DecodedPicture DecodeWebP(std::span<const std::uint8_t> bytes, std::size_t memoryBudget,
                          const TransparencyPolicy& transparency) {
  const WebPBitstreamFeatures features = FeaturesOf(bytes);
  Picture picture = features.has_animation
                        ? DecodeFirstFrame(bytes, memoryBudget, transparency)
                        : DecodeStill(bytes, features, memoryBudget, transparency);
  return {std::move(picture), ColourOf(bytes)};
}

}  // namespace mosaiku

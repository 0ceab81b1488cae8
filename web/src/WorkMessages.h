#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mosaiku/core/Picture.h"
#include "mosaiku/form/WorkOrder.h"

namespace mosaiku::web {

// The page's work orders and their outcomes as bytes, the form in which they
// cross between the page's module and the worker's (web/page/work.js carries
// them). Both modules are built from this one file, so the bytes are read
// with the very layout they were written with; they are never kept.
//
// An order starts with a fixed head that work.js reads:
//   0  'M' 'K' 'W' 'O'
//   4  the order's kind (kOrderKind*)
//   5  the order's picture: kNoPicture, kWholePicture or kHeldPicture
//   6  the picture's id (u32, little-endian)
//   10 the length of the picture's pixels that follow (u64, little-endian)
//   18 the pixels, then the rest of the order
// The bytes from offset 5 to the end of the pixels are the picture's segment:
// a whole one is what the worker holds, and what work.js hands to a worker it
// starts again, so that an order naming a held picture always finds it.
inline constexpr std::uint8_t kOrderKindLoad = 0;
inline constexpr std::uint8_t kOrderKindExport = 1;
inline constexpr std::uint8_t kOrderKindCopy = 2;
inline constexpr std::uint8_t kOrderKindLightPage = 3;
inline constexpr std::uint8_t kNoPicture = 0;
inline constexpr std::uint8_t kWholePicture = 1;
inline constexpr std::uint8_t kHeldPicture = 2;
inline constexpr std::size_t kPictureSegmentStart = 5;
inline constexpr std::size_t kPicturePixelsStart = 18;

// An outcome starts with 'M' 'K' 'W' 'R', then its status (0 done,
// 1 cancelled, 2 failed), the failure's message and the result.

// The page's side: the picture the worker holds, which is the last one sent
// whole (one order at a time, in order, through work.js). While the page
// still has that picture, an order for it names it by its id instead of
// carrying its pixels again.
class SentPictures {
 public:
  // The id under which the worker holds `picture`, if it does.
  std::optional<std::uint32_t> HeldId(const std::shared_ptr<const Picture>& picture) const;
  // Notes `picture` as sent whole; returns its new id.
  std::uint32_t SentWhole(const std::shared_ptr<const Picture>& picture);

 private:
  std::weak_ptr<const Picture> held_;
  std::uint32_t id_ = 0;
};

// The worker's side: the picture it holds.
struct HeldPicture {
  std::uint32_t id = 0;
  std::shared_ptr<const Picture> picture;
};

// The bytes of `order`. A load order of a file carries the file's bytes (the
// worker has none of the page's files).
std::string OrderBytes(const form::WorkOrder& order, SentPictures& sent);

// An order read back in the worker, with the bytes of the file a load order
// names, for the worker to put under that name before carrying it out.
struct ReceivedOrder {
  form::WorkOrder order;
  std::optional<std::string> fileBytes;
};
// Reads an order; a whole picture in it becomes the one held. Throws
// std::runtime_error on bytes that are not an order, or that name a picture
// not held.
ReceivedOrder OrderFromBytes(std::string_view bytes, HeldPicture& held);
// Holds the picture of a picture's segment (see above).
void HoldPicture(std::string_view segment, HeldPicture& held);

std::string OutcomeBytes(const form::WorkOutcome& outcome);
// Throws std::runtime_error on bytes that are not an outcome.
form::WorkOutcome OutcomeFromBytes(std::string_view bytes);

}  // namespace mosaiku::web

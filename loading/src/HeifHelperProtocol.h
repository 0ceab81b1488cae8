#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "DecodedPicture.h"
#include "mosaiku/loading/TransparencyPolicy.h"

namespace mosaiku {

// What passes between a program that loads a HEIF file and the decoder
// program it starts for it, over the decoder's standard input and output.
// Numbers are little-endian.
//
// The request: "MHQ1", u64 memory budget, u32 matte (TColor), u8 keep
// transparent (0 or 1), u64 file length, the file's bytes.
//
// The reply: "MHR1" and a u8 kind, then
//   0, a picture: u32 width, u32 height, u8 mask (0 or 1), u32 ICC length and
//     its bytes, u8 nclx (0 or 1) and if 1: u16 primaries, u16 transfer, u16
//     matrix, u8 full range (0 or 1); then height rows of 3 x width RGB bytes,
//     then, with a mask, height rows of width bytes each 0 or 1;
//   1, a refusal: u32 length and the text of an Error (UTF-8);
//   2, a picture too large for the budget: u64 width, u64 height.
// Nothing follows the reply.

struct HeifRequest {
  std::size_t memoryBudget = 0;
  TransparencyPolicy transparency;
  std::span<const std::uint8_t> file;
};

// The request, whole.
std::vector<std::uint8_t> RequestBytes(const HeifRequest& request);

// Reads a request from `read` (which fills its span whole or returns false)
// into `file`; false where the bytes are no request.
bool ReadRequest(const std::function<bool(std::span<std::uint8_t>)>& read, HeifRequest& request,
                 std::vector<std::uint8_t>& file);

// The decoder's replies, as bytes.
std::vector<std::uint8_t> PictureReplyHead(const DecodedPicture& decoded);
std::vector<std::uint8_t> RefusalReply(const std::string& text);
std::vector<std::uint8_t> TooLargeReply(unsigned long long width, unsigned long long height);

// Where the caller reads the reply from: fills `into` with the next bytes and
// returns how many (0 at the end); throws where reading fails.
using ReplyRead = std::function<std::size_t(std::span<std::uint8_t> into)>;

// What the caller accepts of a reply whose every byte it distrusts.
struct ReplyLimits {
  std::size_t memoryBudget = 0;    // the picture and its mask must fit in it
  std::size_t largestProfile = 0;  // the profile came from the file: no longer than it
};

// The outcome the reply describes: the decoded picture, or the decoder's
// refusal thrown as the Error it was ("HEIF error: ...", PictureTooLarge).
// A reply that breaks the format, is cut short, goes on past its end, or asks
// for more than `limits` allow throws DamagedReply.
DecodedPicture ReadReply(const ReplyRead& read, const ReplyLimits& limits);

// A reply that is not one: its text says what is wrong with it.
struct DamagedReply {
  std::string what;
  bool cutShort = false;  // it ended before its last byte
};

}  // namespace mosaiku

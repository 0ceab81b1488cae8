#pragma once

#include <libheif/heif.h>

namespace mosaiku {

// The libheif functions we call, each named without its "heif_" prefix.
#define MOSAIKU_HEIF_FUNCTIONS(X)            \
  X(init)                                    \
  X(deinit)                                  \
  X(context_alloc)                           \
  X(context_free)                            \
  X(context_set_max_decoding_threads)        \
  X(context_read_from_memory_without_copy)   \
  X(context_get_primary_image_handle)        \
  X(context_get_primary_image_ID)            \
  X(image_handle_release)                    \
  X(image_handle_get_width)                  \
  X(image_handle_get_height)                 \
  X(image_handle_has_alpha_channel)          \
  X(image_handle_get_luma_bits_per_pixel)    \
  X(image_handle_get_raw_color_profile_size) \
  X(image_handle_get_raw_color_profile)      \
  X(image_handle_get_nclx_color_profile)     \
  X(nclx_color_profile_free)                 \
  X(decode_image)                            \
  X(image_release)                           \
  X(image_get_width)                         \
  X(image_get_height)                        \
  X(image_get_plane_readonly)                \
  X(image_get_bits_per_pixel_range)

// libheif's functions, with the types of its own declarations. On Linux the
// library is opened the first time a HEIF file is decoded: linked at start it
// would load the HEVC and AV1 codecs with it and cost every run several
// milliseconds, most of a small conversion's time, for files that are rarely
// HEIF. Elsewhere it is linked as usual.
struct HeifLibrary {
#define MOSAIKU_HEIF_ENTRY(name) decltype(&heif_##name) name = nullptr;
  MOSAIKU_HEIF_FUNCTIONS(MOSAIKU_HEIF_ENTRY)
#undef MOSAIKU_HEIF_ENTRY
};

// The library, opened and initialised once for the process (heif_init, with
// heif_deinit at exit). Throws Error "HEIF error: ..." when libheif cannot be
// opened or lacks a function; the next call tries again.
const HeifLibrary& Libheif();

}  // namespace mosaiku

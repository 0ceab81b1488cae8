#pragma once

#include <libheif/heif.h>

namespace mosaiku {

// libheif, opened the first time a HEIF file is decoded. Linked at start it
// would load the HEVC and AV1 codecs with it and cost every run several
// milliseconds, most of a small conversion's time, for files that are rarely
// HEIF. The entries have the types of libheif's own declarations.
struct HeifLibrary {
  decltype(&heif_init) init;
  decltype(&heif_deinit) deinit;
  decltype(&heif_context_alloc) context_alloc;
  decltype(&heif_context_free) context_free;
  decltype(&heif_context_read_from_memory_without_copy) context_read_from_memory_without_copy;
  decltype(&heif_context_get_primary_image_handle) context_get_primary_image_handle;
  decltype(&heif_image_handle_release) image_handle_release;
  decltype(&heif_image_handle_get_width) image_handle_get_width;
  decltype(&heif_image_handle_get_height) image_handle_get_height;
  decltype(&heif_image_handle_has_alpha_channel) image_handle_has_alpha_channel;
  decltype(&heif_image_handle_get_luma_bits_per_pixel) image_handle_get_luma_bits_per_pixel;
  decltype(&heif_image_handle_get_raw_color_profile_size) image_handle_get_raw_color_profile_size;
  decltype(&heif_image_handle_get_raw_color_profile) image_handle_get_raw_color_profile;
  decltype(&heif_image_handle_get_nclx_color_profile) image_handle_get_nclx_color_profile;
  decltype(&heif_nclx_color_profile_free) nclx_color_profile_free;
  decltype(&heif_decode_image) decode_image;
  decltype(&heif_image_release) image_release;
  decltype(&heif_image_get_width) image_get_width;
  decltype(&heif_image_get_height) image_get_height;
  decltype(&heif_image_get_plane_readonly) image_get_plane_readonly;
  decltype(&heif_image_get_bits_per_pixel_range) image_get_bits_per_pixel_range;
};

// The library, opened and initialised once for the process (heif_init, with
// heif_deinit at exit). Throws Error "HEIF error: ..." when libheif cannot be
// opened or lacks a function.
const HeifLibrary& Libheif();

}  // namespace mosaiku

#include "HeifLibrary.h"

#include <dlfcn.h>

#include <string>

#include "mosaiku/core/Error.h"

namespace mosaiku {
namespace {

// The major version of the ABI we were built against.
constexpr const char* kLibraryName = "libheif.so.1";

class OpenedLibheif {
 public:
  OpenedLibheif() : handle_(dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) {
      const char* reason = dlerror();
      throw Error(std::string("HEIF error: cannot open ") + kLibraryName + " (" +
                  (reason ? reason : "unknown reason") + ")");
    }
    Find(functions_.init, "heif_init");
    Find(functions_.deinit, "heif_deinit");
    Find(functions_.context_alloc, "heif_context_alloc");
    Find(functions_.context_free, "heif_context_free");
    Find(functions_.context_read_from_memory_without_copy,
         "heif_context_read_from_memory_without_copy");
    Find(functions_.context_get_primary_image_handle, "heif_context_get_primary_image_handle");
    Find(functions_.image_handle_release, "heif_image_handle_release");
    Find(functions_.image_handle_get_width, "heif_image_handle_get_width");
    Find(functions_.image_handle_get_height, "heif_image_handle_get_height");
    Find(functions_.image_handle_has_alpha_channel, "heif_image_handle_has_alpha_channel");
    Find(functions_.image_handle_get_luma_bits_per_pixel,
         "heif_image_handle_get_luma_bits_per_pixel");
    Find(functions_.image_handle_get_raw_color_profile_size,
         "heif_image_handle_get_raw_color_profile_size");
    Find(functions_.image_handle_get_raw_color_profile, "heif_image_handle_get_raw_color_profile");
    Find(functions_.image_handle_get_nclx_color_profile,
         "heif_image_handle_get_nclx_color_profile");
    Find(functions_.nclx_color_profile_free, "heif_nclx_color_profile_free");
    Find(functions_.decode_image, "heif_decode_image");
    Find(functions_.image_release, "heif_image_release");
    Find(functions_.image_get_width, "heif_image_get_width");
    Find(functions_.image_get_height, "heif_image_get_height");
    Find(functions_.image_get_plane_readonly, "heif_image_get_plane_readonly");
    Find(functions_.image_get_bits_per_pixel_range, "heif_image_get_bits_per_pixel_range");

    const heif_error started = functions_.init(nullptr);
    if (started.code != heif_error_Ok) {
      throw Error(std::string("HEIF error: ") + (started.message ? started.message : "no start"));
    }
  }

  // The library stays loaded: codecs may have registered handlers that run at exit.
  ~OpenedLibheif() { functions_.deinit(); }

  OpenedLibheif(const OpenedLibheif&) = delete;
  OpenedLibheif& operator=(const OpenedLibheif&) = delete;

  const HeifLibrary& Functions() const { return functions_; }

 private:
  template <typename Function>
  void Find(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(handle_, name));
    if (!function) {
      throw Error(std::string("HEIF error: ") + kLibraryName + " has no " + name);
    }
  }

  void* handle_;
  HeifLibrary functions_{};
};

}  // namespace

const HeifLibrary& Libheif() {
  // A failed open throws out of the initialisation, so the next HEIF file tries again.
  static const OpenedLibheif library;
  return library.Functions();
}

}  // namespace mosaiku

#include "HeifLibrary.h"

#include <string>
#include <type_traits>

#include "mosaiku/core/Error.h"

#ifdef __linux__
#include <dlfcn.h>
#endif

namespace mosaiku {
namespace {

Error HeifError(const std::string& reason) {
  return Error("HEIF error: " + reason);
}

#ifdef __linux__
// The major version of the interface we are built against.
constexpr const char* kLibraryName = "libheif.so.1";

HeifLibrary OpenLibheif() {
  // Never closed: a codec may leave handlers that run at exit.
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    throw HeifError(std::string("cannot open ") + kLibraryName + " (" +
                    (reason ? reason : "no reason given") + ")");
  }
  HeifLibrary functions;
  const auto find = [library](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
    if (!function) {
      throw HeifError(std::string(kLibraryName) + " has no " + name);
    }
  };
#define MOSAIKU_HEIF_FIND(name) find(functions.name, "heif_" #name);
  MOSAIKU_HEIF_FUNCTIONS(MOSAIKU_HEIF_FIND)
#undef MOSAIKU_HEIF_FIND
  return functions;
}
#else
HeifLibrary OpenLibheif() {
  HeifLibrary functions;
#define MOSAIKU_HEIF_LINKED(name) functions.name = &heif_##name;
  MOSAIKU_HEIF_FUNCTIONS(MOSAIKU_HEIF_LINKED)
#undef MOSAIKU_HEIF_LINKED
  return functions;
}
#endif

// libheif asks for one heif_init before use and a matching heif_deinit.
class LibheifSession {
 public:
  LibheifSession() : functions_(OpenLibheif()) {
    const heif_error started = functions_.init(nullptr);
    if (started.code != heif_error_Ok) {
      throw HeifError(started.message ? started.message : "libheif did not start");
    }
  }
  ~LibheifSession() { functions_.deinit(); }
  LibheifSession(const LibheifSession&) = delete;
  LibheifSession& operator=(const LibheifSession&) = delete;

  const HeifLibrary& Functions() const { return functions_; }

 private:
  HeifLibrary functions_;
};

}  // namespace

const HeifLibrary& Libheif() {
  // An exception leaves the session unmade, so the next HEIF file tries again.
  static const LibheifSession session;
  return session.Functions();
}

}  // namespace mosaiku

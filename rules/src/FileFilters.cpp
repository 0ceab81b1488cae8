#include "mosaiku/rules/FileFilters.h"

namespace mosaiku::rules {

std::vector<FileFilter> PictureFileFilters() {
  return {
      {"jpeg( *.jpg)", {"jpg", "jpeg", "jpe", "jfif"}},
      {"png( *.png)", {"png"}},
      {"webp( *.webp)", {"webp"}},
      // HEIF's pictures under the name phones give them; AVIF is HEIF coded with AV1.
      {"heic( *.heic)", {"heic", "heif", "hif", "avif"}},
      {"gif( *.gif)", {"gif"}},
      {"All files (*)", {}},
  };
}

}  // namespace mosaiku::rules

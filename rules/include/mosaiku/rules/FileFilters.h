#pragma once

#include <string>
#include <vector>

namespace mosaiku::rules {

// One entry of the open dialog's filter list: the text the list shows and the
// file-name endings it lets through, lower case and without their dot; no
// endings lets every file through. Each window spells the endings as its
// dialog's patterns, matching them in any case.
struct FileFilter {
  std::string Text;
  std::vector<std::string> Endings;
};

// The filters the open dialog offers, the first one selected: JPEG files under
// their old name "jpeg( *.jpg)" but with every JPEG ending, PNG, WebP, HEIF
// (HEIC and AVIF), GIF and everything.
std::vector<FileFilter> PictureFileFilters();

}  // namespace mosaiku::rules

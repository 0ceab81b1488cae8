/*
 * Joins the filters into the list of null-terminated pairs, text then pattern, that the common
 * file dialogs take. Endings "png" and "jpg" give "*.png;*.jpg".
 */
#include "mosaiku/win32/DialogFilter.h"

#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32 {

std::wstring DialogFilterText(const std::vector<rules::FileFilter>& filters) {
  std::wstring text;
  for (const rules::FileFilter& filter : filters) {
    text += Wide(filter.Text);
    text += L'\0';
    if (filter.Endings.empty()) {
      text += L"*.*";
    }
    for (std::size_t i = 0; i < filter.Endings.size(); ++i) {
      text += (i == 0 ? L"*." : L";*.") + Wide(filter.Endings[i]);
    }
    text += L'\0';
  }
  // An extra null closes the list.
  text += L'\0';
  return text;
}

}  // namespace mosaiku::win32

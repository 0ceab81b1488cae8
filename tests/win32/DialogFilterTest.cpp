/*
 * Checks the double-null-terminated filter text for a Win32 file dialog, first from hand-made
 * entries, then from the shared picture filters, where only some parts are compared.
 */
#include <gtest/gtest.h>

#include "mosaiku/win32/DialogFilter.h"

namespace mosaiku::win32 {
namespace {

TEST(DialogFilterTest, EachEntrySpellsItsEndingsAsPatternsAndEveryFileAsStarDotStar) {
  using namespace std::string_literals;
  // The s suffix keeps the nulls inside the literal; without it the expected text would end at the
  // first one.
  EXPECT_EQ(
      DialogFilterText(
          {{"jpeg( *.jpg)", {"jpg", "jpeg"}}, {"png( *.png)", {"png"}}, {"All files (*)", {}}}),
      L"jpeg( *.jpg)\0*.jpg;*.jpeg\0png( *.png)\0*.png\0All files (*)\0*.*\0\0"s);
  EXPECT_EQ(DialogFilterText({}), L"\0"s);
}

TEST(DialogFilterTest, TheWindowsFiltersComeFromTheSharedList) {
  const std::wstring text = DialogFilterText(rules::PictureFileFilters());
  EXPECT_EQ(text.rfind(L"jpeg( *.jpg)", 0), 0u);
  EXPECT_NE(text.find(L"*.jpg;*.jpeg;*.jpe;*.jfif"), std::wstring::npos);
  EXPECT_NE(text.find(L"*.heic;*.heif;*.hif;*.avif"), std::wstring::npos);
  using namespace std::string_literals;
  EXPECT_NE(text.find(L"gif( *.gif)\0*.gif\0"s), std::wstring::npos);
}

}  // namespace
}  // namespace mosaiku::win32

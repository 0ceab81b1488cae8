/*
 * Wraps a row source so that each RGB row is converted into a one-row picture as it is asked for,
 * while size, expectations and finishing go straight to the source. Without a conversion to apply,
 * the source is returned unwrapped.
 */
#include "SrgbRows.h"

#include <cstring>

#include "ColourProfile.h"

namespace mosaiku {
namespace {

class ConvertedRows final : public RowSource {
 public:
  // The width comes from rows_, since the parameter is already moved from; rows_ must stay
  // declared before row_.
  ConvertedRows(std::unique_ptr<RowSource> rows, std::unique_ptr<SrgbConversion> conversion)
      : rows_(std::move(rows)),
        conversion_(std::move(conversion)),
        row_(Picture::CreateRgb(rows_->Width(), 1)) {}

  int Width() const override { return rows_->Width(); }
  int Height() const override { return rows_->Height(); }

  PictureRow Row(int y) override {
    const PictureRow stored = rows_->Row(y);
    // The returned row still points into the source's own picture.
    if (stored.picture->Format() != Picture::PixelFormat::Rgb24) {
      return stored;
    }
    conversion_->ConvertRow(stored.picture->Row(stored.y), row_.Row(0), Width());
    // The conversion is given no mask, so the marks are copied separately; the mask is added at
    // the first row that has one.
    if (const std::uint8_t* transparent = stored.picture->MaskRow(stored.y)) {
      if (!row_.HasTransparencyMask()) {
        row_.AddTransparencyMask();
      }
      std::memcpy(row_.MaskRow(0), transparent, static_cast<std::size_t>(Width()));
    }
    // Valid until the next call, which converts into the same row.
    return {&row_, 0};
  }

  void Expect(RowSelection wanted) override { rows_->Expect(wanted); }
  void Finish() override { rows_->Finish(); }

 private:
  std::unique_ptr<RowSource> rows_;
  std::unique_ptr<SrgbConversion> conversion_;
  Picture row_;  // the converted row, the stored one left as the source keeps it
};

}  // namespace

std::unique_ptr<RowSource> RowsInSrgb(std::unique_ptr<RowSource> rows,
                                      const ColourDescription& colour) {
  std::unique_ptr<SrgbConversion> conversion = SrgbConversion::For(colour);
  if (!conversion) {
    return rows;
  }
  return std::make_unique<ConvertedRows>(std::move(rows), std::move(conversion));
}

}  // namespace mosaiku

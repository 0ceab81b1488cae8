#pragma once

#include "mosaiku/core/Picture.h"
// clang-format off
#include <windows.h>
// clang-format on

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mosaiku::win32 {

// The picture box: the picture stretched over the whole box without
// smoothing, through the same mapping that the probe reads by. The stretched
// copy is made once per picture and size, so painting costs a copy of the
// box's pixels. Its size is in device pixels: one picture pixel a device pixel
// where the picture is the box's size.
class PictureView {
 public:
  // Told of a press of any button, and of every movement of a left drag that
  // began with a press on the box (anywhere, the box holding the capture), in
  // box coordinates.
  struct Mouse {
    std::function<void(int x, int y)> down;
    std::function<void(int x, int y)> drag;
    // A double click with the left button.
    std::function<void()> doubleClicked;
  };

  PictureView(HWND parent, int id, RECT place, Mouse mouse);

  void SetPicture(std::shared_ptr<const Picture> picture);
  const Picture& CurrentPicture() const noexcept { return *picture_; }
  // The colour of the picture pixel shown at box coordinates (x, y);
  // CLR_INVALID outside the picture.
  TColor ColorAt(int x, int y) const noexcept;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  // The picture stretched again over the box as it now is.
  void Stretch();

  HWND window_ = nullptr;
  Mouse mouse_;
  bool dragging_ = false;  // from a left press on the box until its release
  std::shared_ptr<const Picture> picture_ = std::make_shared<const Picture>();
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> shown_;  // width_ x height_, rows top to bottom, 0x00RRGGBB
};

}  // namespace mosaiku::win32

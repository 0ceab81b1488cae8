#include "WindowClass.h"

namespace mosaiku::win32 {

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background, UINT style) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = background;
  // No icon, for the main window's sake above all: a dialog frame hides only
  // the default icon, never one the class gives, and the title bar holds the
  // caption and the close box only. The program's icon lives on the executable.
  windowClass.lpszClassName = name;
  RegisterClassExW(&windowClass);
}

}  // namespace mosaiku::win32

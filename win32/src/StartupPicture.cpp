#include "StartupPicture.h"

#include "mosaiku/core/Color.h"
// clang-format off
#include <windows.h>
// clang-format on

#include <span>

#include "mosaiku/core/Error.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku::win32 {

Picture DecodeStartupPicture(int displayDepth) {
  const HMODULE program = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(program, L"STARTUP_PICTURE", MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL loaded = found != nullptr ? LoadResource(program, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) {
    throw Error("The start-up picture is missing from the program");
  }
  return DecodeJpeg(
      std::span(static_cast<const std::uint8_t*>(bytes), SizeofResource(program, found)),
      displayDepth);
}

}  // namespace mosaiku::win32

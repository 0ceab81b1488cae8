#include "mosaiku/win32/SystemMessage.h"

#include <memory>

#include "mosaiku/win32/WideText.h"

namespace mosaiku::win32 {
namespace {

bool IsDigit(wchar_t character) {
  return character >= L'0' && character <= L'9';
}

}  // namespace

std::wstring FilledMessage(std::wstring_view text, std::wstring_view subject) {
  std::wstring filled;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != L'%' || at + 1 == text.size()) {
      filled += text[at];
      continue;
    }
    const wchar_t escape = text[++at];
    if (escape == L'0') {
      break;  // the text ends here, without a line break
    }
    if (IsDigit(escape)) {
      while (at + 1 < text.size() && IsDigit(text[at + 1])) {
        ++at;
      }
      // "%1!s!": the insert's own format goes with it.
      if (at + 1 < text.size() && text[at + 1] == L'!') {
        const std::size_t end = text.find(L'!', at + 2);
        at = end == std::wstring_view::npos ? text.size() : end;
      }
      filled += subject;
      continue;
    }
    switch (escape) {
      case L'n':
        filled += L"\r\n";
        break;
      case L'r':
        filled += L'\r';
        break;
      case L't':
        filled += L'\t';
        break;
      case L'b':
        filled += L' ';
        break;
      case L'%':
      case L'.':
      case L'!':
        filled += escape;
        break;
      default:
        filled += L'%';  // no escape: both stay
        filled += escape;
        break;
    }
  }
  return filled;
}

std::string SystemMessage(DWORD code, std::string_view subject) {
  // Fetched with its inserts as they are, and filled here: the system would
  // read arguments that were never passed.
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const std::unique_ptr<wchar_t, decltype(&LocalFree)> owned(text, &LocalFree);
  std::wstring message =
      FilledMessage(std::wstring_view(text != nullptr ? text : L"", text != nullptr ? length : 0),
                    subject.empty() ? std::wstring(L"it") : Wide(subject));
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  if (message.empty()) {
    return "error " + std::to_string(code);
  }
  return Utf8(message);
}

}  // namespace mosaiku::win32

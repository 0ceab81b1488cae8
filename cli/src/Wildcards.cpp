/*
 * Replaces wildcard arguments by the files they match. ExpandWildcards looks for * or ? in the
 * last part of each argument and hands such arguments to FilesMatching, which lets the system
 * search the folder, filters the finds with Matches and sorts them.
 */
#include "Wildcards.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "WindowsConsole.h"
#include "mosaiku/core/PathText.h"

namespace mosaiku::cli {
namespace {

std::wstring Upper(std::wstring text) {
  if (!text.empty()) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  }
  return text;
}

// * is any run of characters, ? any one; both already in upper case.
bool Matches(std::wstring_view pattern, std::wstring_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::wstring_view::npos;
  std::size_t starMatch = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      // Lets the star match nothing at first and remembers where to come back to.
      star = p++;
      starMatch = n;
    } else if (star != std::wstring_view::npos) {
      // On a mismatch the latest star takes one character more and matching resumes after it. For
      // A*B and ACB, B fails against C, so the star takes C and B then fits.
      p = star + 1;
      n = ++starMatch;
    } else {
      return false;
    }
  }
  // Stars left over match nothing, so A* takes the name A.
  while (p < pattern.size() && pattern[p] == L'*') {
    ++p;
  }
  return p == pattern.size();
}

// Names equal but for case are ordered by their exact characters, which keeps the sorted order
// definite.
bool ListedBefore(const std::wstring& a, const std::wstring& b) {
  const int ignoringCase = CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE);
  return ignoringCase != CSTR_EQUAL ? ignoringCase == CSTR_LESS_THAN : a < b;
}

// The files one pattern matches, as the folder part was written.
std::vector<std::string> FilesMatching(const std::string& argument) {
  // The colon counts as a separator, so C:*.jpg keeps C: in front of each name.
  const std::size_t lastSeparator = argument.find_last_of("\\/:");
  const std::string folder =
      lastSeparator == std::string::npos ? std::string() : argument.substr(0, lastSeparator + 1);
  const std::wstring pattern = PathOfText(argument).wstring();
  const std::wstring namePattern = Upper(PathOfText(argument).filename().wstring());
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // The system's search also matches short 8.3 names, so its finds are only candidates.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
          Matches(namePattern, Upper(found.cFileName))) {
        names.emplace_back(found.cFileName);
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  std::sort(names.begin(), names.end(), ListedBefore);
  std::vector<std::string> files;
  for (const std::wstring& name : names) {
    files.push_back(folder + Utf8Of(name));
  }
  return files;
}

}  // namespace

std::variant<std::vector<std::string>, UsageError> ExpandWildcards(
    const std::vector<std::string>& arguments) {
  std::vector<std::string> expanded;
  for (const std::string& argument : arguments) {
    const std::size_t lastSeparator = argument.find_last_of("\\/:");
    const std::string_view name = std::string_view(argument).substr(
        lastSeparator == std::string::npos ? 0 : lastSeparator + 1);
    if (name.find_first_of("*?") == std::string_view::npos) {
      expanded.push_back(argument);
      continue;
    }
    const std::vector<std::string> files = FilesMatching(argument);
    if (files.empty()) {
      return UsageError{"no file matches \"" + argument + "\""};
    }
    // Files take the place of their pattern, so the order of the arguments holds. A file matched
    // by two patterns is listed twice.
    expanded.insert(expanded.end(), files.begin(), files.end());
  }
  return expanded;
}

}  // namespace mosaiku::cli

#pragma once

#include <string>
#include <variant>
#include <vector>

#include "mosaiku/cli/CommandLine.h"

namespace mosaiku::cli {

// Windows only: a program there expands its own wildcards, which no shell
// expands for it.

// Every argument (UTF-8) with a * or ? in its last part becomes the names of
// the files it matches in its folder, as the folder part was written, sorted
// as Windows lists names (case ignored); the others stay as they are. A name
// matches by its own long name only, never by its short 8.3 alias (*.jpg
// does not take photo.jpeg), and folders are left out. A pattern that
// matches nothing is a usage error naming it.
std::variant<std::vector<std::string>, UsageError> ExpandWildcards(
    const std::vector<std::string>& arguments);

}  // namespace mosaiku::cli

#pragma once

#include <string>
#include <variant>
#include <vector>

#include "mosaiku/cli/CommandLine.h"

namespace mosaiku::cli {

// One photo of a run and the page it becomes.
struct PhotoJob {
  std::string input;
  std::string page;  // "-" is standard output
};

// The page name of an input in an output folder: its file name without the
// extension, plus ".html" ("trip/holiday.jpg" gives "holiday.html").
std::string PageNameOf(const std::string& input);

// The jobs a request asks for, in the order of its inputs: its one input and
// its --output, or every input and its page in the output folder. Two inputs
// that would write the same page are a usage error naming both, found before
// anything is written.
std::variant<std::vector<PhotoJob>, UsageError> MakeJobs(const ConvertRequest& request);

}  // namespace mosaiku::cli

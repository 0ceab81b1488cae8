#pragma once

#include <string>
#include <variant>
#include <vector>

#include "mosaiku/cli/CommandLine.h"

namespace mosaiku::cli {

// One photo of a run and the page it becomes.
struct PhotoJob {
  std::string input;
  std::string page;     // "-" is standard output; empty: no page
  std::string preview;  // the page as a PNG; empty: none
};

// The page name of an input in an output folder: its file name without the
// extension, plus ".html" ("trip/holiday.jpg" gives "holiday.html").
std::string PageNameOf(const std::string& input);

// The jobs of a request with an output folder: every input with its page in
// the folder (and with --previews its PNG beside it, <name>.png), in the order
// of the inputs. Two inputs that would write the same
// page are a usage error naming both, found before anything is written.
std::variant<std::vector<PhotoJob>, UsageError> MakeJobs(const ConvertRequest& request);

}  // namespace mosaiku::cli

#pragma once

#include <optional>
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
// of the inputs. Two inputs that would write the same page are a usage error
// naming both, found before anything is written; so are two pages only case
// apart where the folder ignores case, a page the system reserves the name of
// (CON.html on Windows), and a page that is one of the inputs (PageOverAnInput).
std::variant<std::vector<PhotoJob>, UsageError> MakeJobs(const ConvertRequest& request);

// A usage error for the first page or preview PNG that is already one of the
// inputs, by another name or its own (the same file, links included), which
// writing it would replace: "photo.jpg" would be written over by its own page
// "photo.jpg". A file that does not exist yet, or standard output, is no input.
std::optional<UsageError> PageOverAnInput(const std::vector<PhotoJob>& jobs);

}  // namespace mosaiku::cli

#pragma once

#include <ostream>
#include <vector>

#include "mosaiku/cli/CommandLine.h"
#include "mosaiku/cli/JobList.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku::cli {

// The photos a thread each, request.jobs at a time (default: one per core),
// into the output folder, made first if missing. Each photo's page is the one
// a single run writes; a photo that fails is reported as
// "mosaiku-convert: FILE: message." and the others go on. The photos in
// flight share `memoryBudget`, what one decode may take; a photo refused its share
// waits for the whole of it and fails only if it cannot fit alone. Ctrl+C
// ends the run at once and leaves no partial page (RemovedOnSignal).
// The result is kExitWritten when every page was written, kExitFailed otherwise.
int ConvertBatch(const ConvertRequest& request, const std::vector<PhotoJob>& jobs,
                 std::ostream& errors, bool showProgress,
                 std::size_t memoryBudget = DecodeMemoryBudget());

}  // namespace mosaiku::cli

#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "mosaiku/cli/CommandLine.h"
#include "mosaiku/cli/JobList.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/loading/JpegRowStream.h"

namespace mosaiku::cli {

// The converter has no display, so colour pictures stay 24-bit as on any
// true-colour screen; greyscale ones still come out as the window shows them.
inline constexpr int kConverterDisplayDepth = 24;

// Exit statuses.
inline constexpr int kExitWritten = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// One line of stderr: the program's name and the text the window's error box
// would show for the same message.
std::string ErrorLine(std::string_view message);

// Reports a usage error on `errors`, with the pointer to --help; kExitUsage.
int ReportUsageError(const UsageError& error, std::ostream& errors);

// The text of an error caught at a photo's edge, as the window's box shows it
// (before its full stop).
std::string ErrorMessageOf(std::exception_ptr error);

// Called once the photo is open, before its page is begun, with the settings
// the page is written with (--columns picks the cell size for the photo's
// width): what to call after every table row written (nothing, or a progress
// line; it may throw to stop the page, which is then dropped).
using PageStart =
    std::function<RowProgress(int pictureWidth, int pictureHeight, const TableSettings& table)>;

// A page written: the size of its photo and the facts of the page itself.
struct WrittenPage {
  int pictureWidth = 0;
  int pictureHeight = 0;
  TableSettings table;  // as written: --columns or a budget chooses its cell size
  PageFacts page;
  // With --max-width: how wide each cell is drawn (at most the cell size).
  int drawnCellSize = 0;
  TableSettings DrawnTable() const {
    TableSettings drawn = table;
    drawn.CellSize = drawnCellSize > 0 ? drawnCellSize : table.CellSize;
    return drawn;
  }
};

// The cores one photo may use besides its own thread: a second one for its
// decode, and the threads its light page's bands are merged on.
struct PhotoCores {
  SecondCore decode = SecondCore::Unused;
  int lightPageThreads = 1;
};

// One photo from its file to its page, the same for a single run and for each
// photo of many. Its decode may take `memoryBudget` bytes, and the cores
// `cores` allows. Errors are thrown.
WrittenPage LoadAndWrite(const ConvertRequest& request, const PhotoJob& job,
                         std::size_t memoryBudget, const PageStart& pageStart,
                         PhotoCores cores = {});

// The notices to show before a page is written (each a whole line, with the
// program's name): --columns could not be met, the page is large.
std::vector<std::string> PageNotices(const ConvertRequest& request, int pictureWidth,
                                     int pictureHeight, const TableSettings& table);

// The notices to show once the page is written: a light page that came out large.
std::vector<std::string> WrittenPageNotices(const ConvertRequest& request,
                                            const WrittenPage& written);

// Loads the request's one input and writes its page where --output says. A
// failure is reported on `errors`; the result is kExitWritten or kExitFailed. A progress
// line goes to `errors` when `showProgress` is set and the page is long; a
// large page (PageFacts) is announced there first unless the request is quiet.
int Convert(const ConvertRequest& request, std::ostream& errors, bool showProgress);

// The whole program after the program name: parses, then helps, reports the
// version or converts one photo or many (with --output-dir). `errorsGoToTerminal` allows the
// progress line.
int RunConverter(std::span<const std::string_view> arguments, std::ostream& out,
                 std::ostream& errors, bool errorsGoToTerminal);

}  // namespace mosaiku::cli

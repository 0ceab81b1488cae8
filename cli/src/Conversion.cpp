#include "mosaiku/cli/Conversion.h"

#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <sstream>

#include "mosaiku/cli/PageSizeNotice.h"
#include "mosaiku/cli/ProgressLine.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/MessageText.h"
#include "mosaiku/core/OutputFile.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/core/ReadAheadRows.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku::cli {
namespace {

// Below this many cells the page is written in well under a second and a
// progress line would only flicker.
constexpr std::uint64_t kCellsWorthAProgressLine = 4'000'000;

void WritePage(const ConvertRequest& request, const TableSettings& table, RowSource& rows,
               const RowProgress& progress) {
  if (request.output == "-") {
    StandardOutputSink sink;
    WriteHtmlTable(rows, table, sink, progress);
    sink.Flush();
  } else {
    SaveHtmlTable(rows, table, request.output, progress);
  }
}

// The request's settings, with the cell size --columns picks for this picture.
TableSettings TableFor(const ConvertRequest& request, int pictureWidth, std::ostream& notices) {
  TableSettings table = request.table;
  if (request.columns) {
    table.CellSize = CellSizeForColumns(pictureWidth, *request.columns).value_or(kLargestCellSize);
    notices << ColumnsNotice(pictureWidth, *request.columns);
  }
  return table;
}

// Where the format allows, the page is written while the photo decodes, so
// memory holds the decoder's buffers and the file, never the whole picture.
// The decode runs on a thread of its own, a few rows ahead of the writing.
void LoadAndWrite(const ConvertRequest& request, std::ostream& errors, bool showProgress) {
  const std::unique_ptr<RowSource> decoded = OpenPictureRows(
      request.input, kConverterDisplayDepth,
      request.ignoreOrientation ? OrientationPolicy::KeepStored : OrientationPolicy::TurnUpright);
  std::ostringstream notices;
  const TableSettings table = TableFor(request, decoded->Width(), notices);
  ReadAheadRows rows(*decoded, RowsSampledBy(table));
  notices << LargePageNotice(rows.Width(), rows.Height(), table);
  if (!request.quiet) {
    errors << notices.str() << std::flush;
  }
  std::optional<ProgressLine> line;
  if (showProgress &&
      FactsOfPage(rows.Width(), rows.Height(), table).cells > kCellsWorthAProgressLine) {
    line.emplace(errors, std::string(kProgramName) + ": writing the page");
  }
  const RowProgress progress = [&line](int rowsWritten, int rowCount) {
    line->Update(rowsWritten, rowCount);
  };
  WritePage(request, table, rows, line ? progress : RowProgress{});
}

}  // namespace

std::string ErrorLine(std::string_view message) {
  return std::string(kProgramName) + ": " + WithFullStop(message) + "\n";
}

int Convert(const ConvertRequest& request, std::ostream& errors, bool showProgress) {
  try {
    LoadAndWrite(request, errors, showProgress);
    return kExitWritten;
  } catch (const Error& error) {
    errors << ErrorLine(error.what());
  } catch (const std::bad_alloc&) {
    errors << ErrorLine("Not enough memory");
  } catch (const std::exception& error) {
    errors << ErrorLine(error.what());
  }
  return kExitFailed;
}

int RunConverter(std::span<const std::string_view> arguments, std::ostream& out,
                 std::ostream& errors, bool errorsGoToTerminal) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  if (const auto* request = std::get_if<ConvertRequest>(&parsed)) {
    return Convert(*request, errors, errorsGoToTerminal && !request->quiet);
  }
  if (std::holds_alternative<ShowHelp>(parsed)) {
    out << UsageText() << std::flush;
    return kExitWritten;
  }
  if (std::holds_alternative<ShowVersion>(parsed)) {
    out << VersionText() << std::flush;
    return kExitWritten;
  }
  errors << ErrorLine(std::get<UsageError>(parsed).message) << "Try '" << kProgramName
         << " --help' for more information.\n";
  return kExitUsage;
}

}  // namespace mosaiku::cli

#include "mosaiku/cli/Conversion.h"

#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "mosaiku/cli/PageSizeNotice.h"
#include "mosaiku/cli/ProgressLine.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/MessageText.h"
#include "mosaiku/core/OutputFile.h"
#include "mosaiku/core/ReadAheadRows.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku::cli {
namespace {

// Below this many cells the page is written in well under a second and a
// progress line would only flicker.
constexpr long long kCellsWorthAProgressLine = 4'000'000;

long long CellsOf(const RowSource& rows, const TableSettings& settings) {
  return static_cast<long long>(CellCount(rows.Width(), settings.CellSize)) *
         CellCount(rows.Height(), settings.CellSize);
}

void WritePage(const ConvertRequest& request, RowSource& rows, const RowProgress& progress) {
  if (request.output == "-") {
    StandardOutputSink sink;
    WriteHtmlTable(rows, request.table, sink, progress);
    sink.Flush();
  } else {
    SaveHtmlTable(rows, request.table, request.output, progress);
  }
}

// Where the format allows, the page is written while the photo decodes, so
// memory holds the decoder's buffers and the file, never the whole picture.
// The decode runs on a thread of its own, a few rows ahead of the writing.
void LoadAndWrite(const ConvertRequest& request, std::ostream& errors, bool showProgress) {
  const std::unique_ptr<RowSource> decoded = OpenPictureRows(
      request.input, kConverterDisplayDepth,
      {request.ignoreOrientation ? OrientationPolicy::KeepStored : OrientationPolicy::TurnUpright,
       request.ignoreProfile ? ColourPolicy::KeepStored : ColourPolicy::ConvertToSrgb});
  ReadAheadRows rows(*decoded, RowsSampledBy(request.table));
  if (!request.quiet) {
    errors << LargePageNotice(rows.Width(), rows.Height(), request.table) << std::flush;
  }
  std::optional<ProgressLine> line;
  if (showProgress && CellsOf(rows, request.table) > kCellsWorthAProgressLine) {
    line.emplace(errors, std::string(kProgramName) + ": writing the page");
  }
  const RowProgress progress = [&line](int rowsWritten, int rowCount) {
    line->Update(rowsWritten, rowCount);
  };
  WritePage(request, rows, line ? progress : RowProgress{});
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

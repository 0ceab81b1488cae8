#include "mosaiku/cli/Conversion.h"

#include <cerrno>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "mosaiku/cli/BatchConversion.h"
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

long long CellsOf(int width, int height, const TableSettings& settings) {
  return static_cast<long long>(CellCount(width, settings.CellSize)) *
         CellCount(height, settings.CellSize);
}

void WritePage(const ConvertRequest& request, const PhotoJob& job, RowSource& rows,
               const RowProgress& progress) {
  if (job.page == "-") {
    StandardOutputSink sink;
    WriteHtmlTable(rows, request.table, sink, progress);
    sink.Flush();
  } else {
    SaveHtmlTable(rows, request.table, job.page, progress);
  }
}

int ReportUsageError(const UsageError& error, std::ostream& errors) {
  errors << ErrorLine(error.message) << "Try '" << kProgramName
         << " --help' for more information.\n";
  return kExitUsage;
}

// The help and the version succeed only once they are out: a full disk or a
// closed pipe fails them as it fails a page.
int WriteText(const std::string& text, std::ostream& out, std::ostream& errors) {
  errno = 0;
  out << text << std::flush;
  if (out) {
    return kExitWritten;
  }
  errors << ErrorLine("Cannot write to standard output. " +
                      SystemMessage(errno != 0 ? errno : EIO));
  return kExitFailed;
}

}  // namespace

std::string ErrorLine(std::string_view message) {
  return std::string(kProgramName) + ": " + WithFullStop(message) + "\n";
}

std::string ErrorMessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "Not enough memory";
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
    // Nothing of ours throws other types, but a photo of a batch must not end the run.
    return "Unknown error";
  }
}

// Where the format allows, the page is written while the photo decodes, so
// memory holds the decoder's buffers and the file, never the whole picture.
// The decode runs on a thread of its own, a few rows ahead of the writing.
void LoadAndWrite(const ConvertRequest& request, const PhotoJob& job, std::size_t memoryBudget,
                  const PageStart& pageStart) {
  const std::unique_ptr<RowSource> decoded = OpenPictureRows(
      job.input, kConverterDisplayDepth,
      request.ignoreOrientation ? OrientationPolicy::KeepStored : OrientationPolicy::TurnUpright,
      memoryBudget);
  ReadAheadRows rows(*decoded, RowsSampledBy(request.table));
  WritePage(request, job, rows, pageStart(rows.Width(), rows.Height()));
}

int Convert(const ConvertRequest& request, std::ostream& errors, bool showProgress) {
  std::optional<ProgressLine> line;
  const PageStart pageStart = [&](int width, int height) -> RowProgress {
    if (!request.quiet) {
      errors << LargePageNotice(width, height, request.table) << std::flush;
    }
    if (!showProgress || CellsOf(width, height, request.table) <= kCellsWorthAProgressLine) {
      return {};
    }
    line.emplace(errors, std::string(kProgramName) + ": writing the page");
    return [&line](int rowsWritten, int rowCount) { line->Update(rowsWritten, rowCount); };
  };
  try {
    LoadAndWrite(request, {request.inputs.front(), request.output}, DecodeMemoryBudget(),
                 pageStart);
    return kExitWritten;
  } catch (...) {
    line.reset();  // wiped, so that the message starts on a clean line
    errors << ErrorLine(ErrorMessageOf(std::current_exception()));
  }
  return kExitFailed;
}

int RunConverter(std::span<const std::string_view> arguments, std::ostream& out,
                 std::ostream& errors, bool errorsGoToTerminal) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  if (const auto* request = std::get_if<ConvertRequest>(&parsed)) {
    const bool showProgress = errorsGoToTerminal && !request->quiet;
    if (request->outputDir.empty()) {
      return Convert(*request, errors, showProgress);
    }
    const std::variant<std::vector<PhotoJob>, UsageError> jobs = MakeJobs(*request);
    if (const auto* usageError = std::get_if<UsageError>(&jobs)) {
      return ReportUsageError(*usageError, errors);
    }
    return ConvertBatch(*request, std::get<std::vector<PhotoJob>>(jobs), errors, showProgress);
  }
  if (std::holds_alternative<ShowHelp>(parsed)) {
    return WriteText(UsageText(), out, errors);
  }
  if (std::holds_alternative<ShowVersion>(parsed)) {
    return WriteText(VersionText(), out, errors);
  }
  return ReportUsageError(std::get<UsageError>(parsed), errors);
}

}  // namespace mosaiku::cli

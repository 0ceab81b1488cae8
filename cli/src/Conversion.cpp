#include "mosaiku/cli/Conversion.h"

#include <cerrno>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "mosaiku/cli/BatchConversion.h"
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

void WritePage(const PhotoJob& job, const TableSettings& table, RowSource& rows,
               const RowProgress& progress) {
  if (job.page == "-") {
    StandardOutputSink sink;
    WriteHtmlTable(rows, table, sink, progress);
    sink.Flush();
  } else {
    SaveHtmlTable(rows, table, job.page, progress);
  }
}

// The request's settings, with the cell size --columns picks for this picture.
TableSettings TableFor(const ConvertRequest& request, int pictureWidth) {
  TableSettings table = request.table;
  if (request.columns) {
    table.CellSize = CellSizeForColumns(pictureWidth, *request.columns).value_or(kLargestCellSize);
  }
  return table;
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
                  const PageStart& pageStart, SecondCore secondCore) {
  LoadPolicy policy(
      request.ignoreOrientation ? OrientationPolicy::KeepStored : OrientationPolicy::TurnUpright,
      request.ignoreProfile ? ColourPolicy::KeepStored : ColourPolicy::ConvertToSrgb);
  policy.secondCore = secondCore;
  const std::unique_ptr<RowSource> decoded =
      OpenPictureRows(job.input, kConverterDisplayDepth, policy, memoryBudget);
  // Once the picture's size is known, memory the system refuses to its rows,
  // to the read-ahead thread's stack or to the page's buffers refuses the
  // picture, as the budget does: a batch tries it again alone.
  try {
    const TableSettings table = TableFor(request, decoded->Width());
    ReadAheadRows rows(*decoded, RowsSampledBy(table));
    WritePage(job, table, rows, pageStart(rows.Width(), rows.Height(), table));
  } catch (const std::bad_alloc&) {
    throw PictureTooLarge(decoded->Width(), decoded->Height());
  } catch (const std::system_error& error) {
    if (error.code() == std::errc::resource_unavailable_try_again) {
      throw PictureTooLarge(decoded->Width(), decoded->Height());
    }
    throw;
  }
}

std::vector<std::string> PageNotices(const ConvertRequest& request, int pictureWidth,
                                     int pictureHeight, const TableSettings& table) {
  std::vector<std::string> notices;
  if (request.columns) {
    notices.push_back(ColumnsNotice(pictureWidth, *request.columns));
  }
  notices.push_back(LargePageNotice(pictureWidth, pictureHeight, table));
  std::erase_if(notices, [](const std::string& notice) { return notice.empty(); });
  return notices;
}

int Convert(const ConvertRequest& request, std::ostream& errors, bool showProgress) {
  std::optional<ProgressLine> line;
  const PageStart pageStart = [&](int width, int height,
                                  const TableSettings& table) -> RowProgress {
    if (!request.quiet) {
      for (const std::string& notice : PageNotices(request, width, height, table)) {
        errors << notice;
      }
      errors << std::flush;
    }
    if (!showProgress || FactsOfPage(width, height, table).cells <= kCellsWorthAProgressLine) {
      return {};
    }
    line.emplace(errors, std::string(kProgramName) + ": writing the page");
    return [&line](int rowsWritten, int rowCount) { line->Update(rowsWritten, rowCount); };
  };
  try {
    // One photo: the page's formatting takes little of a second core, so the
    // decode may have the rest of it.
    const SecondCore secondCore =
        std::thread::hardware_concurrency() > 1 ? SecondCore::Used : SecondCore::Unused;
    LoadAndWrite(request, {request.inputs.front(), request.output}, DecodeMemoryBudget(), pageStart,
                 secondCore);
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
      if (const std::optional<UsageError> error =
              PageOverAnInput({{request->inputs.front(), request->output}})) {
        return ReportUsageError(*error, errors);
      }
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

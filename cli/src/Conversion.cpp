#include "mosaiku/cli/Conversion.h"

#include <cerrno>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "mosaiku/cli/BatchConversion.h"
#include "mosaiku/cli/PagePng.h"
#include "mosaiku/cli/PagePreview.h"
#include "mosaiku/cli/PageSizeNotice.h"
#include "mosaiku/cli/ProgressLine.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/MessageText.h"
#include "mosaiku/core/OutputFile.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/core/ReadAheadRows.h"
#include "mosaiku/loading/PictureLoader.h"

namespace mosaiku::cli {
namespace {

// Below this many cells the page is written in well under a second and a
// progress line would only flicker.
constexpr std::uint64_t kCellsWorthAProgressLine = 4'000'000;

// Where a page or a PNG goes: standard output ("-"), or a file replaced only
// once it is whole.
class Destination {
 public:
  explicit Destination(const std::string& name) {
    if (name != "-") {
      file_.emplace(name);
    }
  }
  ByteSink& Sink() { return file_ ? static_cast<ByteSink&>(*file_) : standardOutput_; }
  void Commit() {
    if (file_) {
      file_->Commit();
    } else {
      standardOutput_.Flush();
    }
  }

 private:
  std::optional<OutputFile> file_;
  StandardOutputSink standardOutput_;
};

void WritePage(const PhotoJob& job, const TableSettings& table, RowSource& rows,
               const RowProgress& progress) {
  Destination page(job.page);
  WriteHtmlTable(rows, table, page.Sink(), progress);
  page.Commit();
}

// The PNG, with the page in the same pass when one is asked for: the page
// writer reads the rows and every row of cells it writes is drawn. The two
// files take their names together, once both are whole.
void WritePreviewAndPage(const PhotoJob& job, const TableSettings& table, RowSource& rows,
                         const PageGeometry& geometry, const PageView& view,
                         const RowProgress& progress) {
  Destination preview(job.preview);
  PagePngWriter png(geometry, view, preview.Sink());
  if (job.page.empty()) {
    WritePreview(rows, table.CellSize, png, progress);
    preview.Commit();
    return;
  }
  Destination page(job.page);
  CellRowTee tee(rows, table.CellSize);
  WriteHtmlTable(tee, table, page.Sink(), [&](int rowsWritten, int rowCount) {
    png.AddCellRow(tee.CellsOfRow(rowsWritten - 1));
    if (progress) {
      progress(rowsWritten, rowCount);
    }
  });
  png.Finish();
  page.Commit();
  preview.Commit();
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
    if (job.preview.empty()) {
      WritePage(job, table, rows, pageStart(rows.Width(), rows.Height(), table));
    } else {
      const PageGeometry geometry = GeometryOf(CellCount(rows.Width(), table.CellSize),
                                               CellCount(rows.Height(), table.CellSize), table);
      CheckPreviewFits(geometry, request.previewWidth, memoryBudget);
      const PageView view = PreviewView(geometry, request.previewWidth);
      WritePreviewAndPage(job, table, rows, geometry, view,
                          pageStart(rows.Width(), rows.Height(), table));
    }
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
    LoadAndWrite(request, {request.inputs.front(), request.output, request.preview},
                 DecodeMemoryBudget(), pageStart, secondCore);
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
              PageOverAnInput({{request->inputs.front(), request->output, request->preview}})) {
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

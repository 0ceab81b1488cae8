#include "mosaiku/cli/Conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "mosaiku/cli/BatchConversion.h"
#include "mosaiku/cli/NarrowedRows.h"
#include "mosaiku/cli/PagePreview.h"
#include "mosaiku/cli/PageSizeNotice.h"
#include "mosaiku/cli/ProgressLine.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/MessageText.h"
#include "mosaiku/core/NumberText.h"
#include "mosaiku/core/OutputFile.h"
#include "mosaiku/core/PageDrawing.h"
#include "mosaiku/core/PageFacts.h"
#include "mosaiku/core/PathText.h"
#include "mosaiku/core/ReadAheadRows.h"
#include "mosaiku/core/ThreadsAvailable.h"
#include "mosaiku/loading/PagePng.h"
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
      file_.emplace(PathOfText(name));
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

// Writes the form of the page the request asks for; the facts of the page written.
PageFacts WritePageForm(const ConvertRequest& request, const TableSettings& table, RowSource& rows,
                        ByteSink& sink, const RowProgress& progress, int lightPageThreads) {
  if (request.MergesCells()) {
    const LightPageCount count =
        WriteLightPage(rows, request.MergedPage(table), sink, progress, lightPageThreads);
    return FactsOfLightPage(rows.Width(), rows.Height(), table, count);
  }
  WriteHtmlTable(rows, table, sink, progress);
  return FactsOfPage(rows.Width(), rows.Height(), table);
}

PageFacts WritePage(const ConvertRequest& request, const PhotoJob& job, const TableSettings& table,
                    RowSource& rows, const RowProgress& progress, int lightPageThreads) {
  Destination page(job.page);
  const PageFacts facts =
      WritePageForm(request, table, rows, page.Sink(), progress, lightPageThreads);
  page.Commit();
  return facts;
}

// The geometry and view of a request's PNG, refused before anything is
// written when it cannot be held.
std::pair<PageGeometry, PageView> PreviewOf(const ConvertRequest& request,
                                            const TableSettings& table, int width, int height,
                                            std::size_t memoryBudget) {
  const PageGeometry geometry =
      GeometryOf(CellCount(width, table.CellSize), CellCount(height, table.CellSize), table);
  CheckPreviewFits(geometry, request.previewWidth, memoryBudget);
  return {geometry, PreviewView(geometry, request.previewWidth)};
}

// The PNG of the page of today, with the page in the same pass when one is
// asked for: the page writer reads the rows and every row of cells it writes
// is drawn. The two files take their names together, once both are whole.
PageFacts WritePreviewAndPage(const ConvertRequest& request, const PhotoJob& job,
                              const TableSettings& table, RowSource& rows, std::size_t memoryBudget,
                              const RowProgress& progress) {
  const auto [geometry, view] =
      PreviewOf(request, table, rows.Width(), rows.Height(), memoryBudget);
  Destination preview(job.preview);
  PagePngWriter png(geometry, view, preview.Sink());
  const PageFacts facts = FactsOfPage(rows.Width(), rows.Height(), table);
  if (job.page.empty()) {
    WritePreview(rows, table.CellSize, png, progress);
    preview.Commit();
    return facts;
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
  return facts;
}

// The PNG of the light or mail page, with the page in the same pass when one is
// asked for: every band of merged cells the page writer makes is drawn, so
// neither the picture nor its cells are held whole.
PageFacts WriteLightPreviewAndPage(const ConvertRequest& request, const PhotoJob& job,
                                   const TableSettings& table, RowSource& rows,
                                   std::size_t memoryBudget, const RowProgress& progress,
                                   int lightPageThreads) {
  const int width = rows.Width();
  const int height = rows.Height();
  const auto [geometry, view] = PreviewOf(request, table, width, height, memoryBudget);
  Destination preview(job.preview);
  PagePngWriter png(geometry, view, preview.Sink());
  std::optional<Destination> page;
  if (!job.page.empty()) {
    page.emplace(job.page);
  }
  DiscardingSink noPage;
  const LightPageCount count = WriteLightPage(
      rows, request.MergedPage(table), page ? page->Sink() : noPage, progress,
      [&](int, int rowCount, std::span<const TColor> colours) {
        const std::size_t columns = colours.size() / static_cast<std::size_t>(rowCount);
        for (int row = 0; row < rowCount; ++row) {
          png.AddCellRow(colours.subspan(static_cast<std::size_t>(row) * columns, columns));
        }
      },
      lightPageThreads);
  png.Finish();
  if (page) {
    page->Commit();
  }
  preview.Commit();
  return FactsOfLightPage(width, height, table, count);
}

// A picture held whole, read from a row source once.
Picture WholePicture(RowSource& rows) {
  Picture picture;
  for (int y = 0; y < rows.Height(); ++y) {
    const PictureRow row = rows.Row(y);
    if (y == 0) {
      picture = Picture::CreateLike(*row.picture, rows.Width(), rows.Height());
    }
    CopyPictureRow(row, picture, y);
  }
  rows.Finish();
  return picture;
}

bool Fits(const PageFacts& page, const ConvertRequest& request) {
  return page.LimitedBytes() <= request.maxBytes.value_or(page.LimitedBytes()) &&
         page.cells <= request.maxCells.value_or(page.cells);
}

// "a table 4,008 pixels wide"
std::string TableWidthText(const PageFacts& page, const TableSettings& table) {
  return "a table " + GroupedDigits(static_cast<std::uint64_t>(TableWidth(page.columns, table))) +
         " pixels wide";
}

// "1,234 bytes", or for the mail page "1,234 bytes as mail sends it and
// 1,543 with a quarter kept for a mail client's rewriting".
std::string BytesText(const PageFacts& page) {
  if (!page.quotedPrintableBytes) {
    return GroupedDigits(page.bytes) + " bytes";
  }
  return GroupedDigits(*page.quotedPrintableBytes) + " bytes as mail sends it and " +
         GroupedDigits(page.LimitedBytes()) + " with a quarter kept for a mail client's rewriting";
}

std::string BudgetText(const ConvertRequest& request) {
  std::string text;
  if (request.maxBytes) {
    text = "--max-bytes " + GroupedDigits(*request.maxBytes);
  }
  if (request.maxCells) {
    text += (text.empty() ? "" : " and ") + std::string("--max-cells ") +
            GroupedDigits(*request.maxCells);
  }
  return text;
}

// The light page of the picture's rows at these settings, made to be
// counted: only the rows its cells sample are read.
PageFacts LightPageFactsOfRows(RowSource& rows, const TableSettings& table) {
  DiscardingSink noPage;
  const LightPageCount count = WriteLightPage(rows, {.table = table}, noPage);
  return FactsOfLightPage(rows.Width(), rows.Height(), table, count);
}

// The smallest cell size whose page fits the budget. The page of today is
// known from the picture's size; the light page's depends on its colours, so
// it is made (and thrown away) at each cell size until one fits: each costs
// about a quarter of the one before, so the search costs little more than the first.
// `picture` is the picture held whole for the light page, or null.
int CellSizeForBudget(const ConvertRequest& request, const TableSettings& table, RowSource& rows,
                      const Picture* picture) {
  PageFacts page;
  TableSettings tried = table;
  for (int cellSize = 1; cellSize <= kLargestCellSize; ++cellSize) {
    tried.CellSize = cellSize;
    page = picture ? FactsOfLightPage(*picture, request.MergedPage(tried))
                   : FactsOfPage(rows.Width(), rows.Height(), tried);
    if (Fits(page, request)) {
      return cellSize;
    }
  }
  // Merged cells may bring a page the cell size cannot into the budget. The
  // photo fails here, so its rows may be spent on finding out.
  const bool lightFits = !request.MergesCells() && Fits(LightPageFactsOfRows(rows, tried), request);
  throw Error("Even cell size " + std::to_string(kLargestCellSize) + " gives a page of " +
              BytesText(page) + (page.quotedPrintableBytes ? "," : "") + " and " +
              GroupedDigits(page.cells) + " cells, more than " + BudgetText(request) + " allows" +
              (lightFits ? "; the light page (--light) is smaller" : ""));
}

// The request's settings, with the cell size --columns picks for this picture.
TableSettings TableFor(const ConvertRequest& request, int pictureWidth) {
  TableSettings table = request.table;
  if (request.columns) {
    table.CellSize = CellSizeForColumns(pictureWidth, *request.columns).value_or(kLargestCellSize);
  }
  return table;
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

// The page (and its PNG) from a picture's rows. The light page's size
// depends on its colours: for a budget the picture is held whole and its
// light page made from it at each cell size tried.
// Cells drawn this wide, every `step` pixels of the photo sampled.
struct DrawnCells {
  int step = 1;
  int drawn = 1;
};

// For --max-width: the largest drawn width, at most the cell size, that keeps
// the table within `maxWidth`; where even cells 1 pixel wide are too many, the
// smallest larger cell size whose 1-pixel cells fit (the largest there is, if none).
DrawnCells DrawnCellsFor(int pictureWidth, TableSettings table, int maxWidth) {
  for (int step = table.CellSize; step <= kLargestCellSize; ++step) {
    const int columns = CellCount(pictureWidth, step);
    for (int drawn = step; drawn >= 1; --drawn) {
      table.CellSize = drawn;
      if (TableWidth(columns, table) <= maxWidth) {
        return {step, drawn};
      }
    }
  }
  return {kLargestCellSize, 1};
}

WrittenPage WriteFromRows(const ConvertRequest& request, const PhotoJob& job, RowSource& decoded,
                          std::size_t memoryBudget, const PageStart& pageStart,
                          int lightPageThreads) {
  TableSettings table = TableFor(request, decoded.Width());
  const int width = decoded.Width();
  const int height = decoded.Height();
  std::optional<Picture> whole;
  if (request.MergesCells() && request.HasBudget()) {
    whole = WholePicture(decoded);
  }
  if (request.HasBudget()) {
    table.CellSize = CellSizeForBudget(request, table, decoded, whole ? &*whole : nullptr);
  }
  std::optional<DrawnCells> drawnCells;
  if (request.maxWidth) {
    drawnCells = DrawnCellsFor(width, table, *request.maxWidth);
    table.CellSize = drawnCells->step;
  }
  const RowProgress progress = pageStart(width, height, table);
  std::optional<WholePictureRows> wholeRows;
  std::optional<ReadAheadRows> readAhead;
  RowSource& photoRows = whole ? static_cast<RowSource&>(wholeRows.emplace(*whole))
                               : readAhead.emplace(decoded, RowsSampledBy(table));
  WrittenPage written{.pictureWidth = width, .pictureHeight = height, .table = table, .page = {}};
  // Narrowed, the page is the one of the narrowed rows at the drawn cell size.
  std::optional<NarrowedRows> narrowed;
  if (drawnCells) {
    narrowed.emplace(photoRows, drawnCells->step, drawnCells->drawn);
    written.drawnCellSize = drawnCells->drawn;
  }
  RowSource& rows = narrowed ? static_cast<RowSource&>(*narrowed) : photoRows;
  const TableSettings drawn = written.DrawnTable();
  if (job.preview.empty()) {
    written.page = WritePage(request, job, drawn, rows, progress, lightPageThreads);
  } else if (request.MergesCells()) {
    written.page = WriteLightPreviewAndPage(request, job, drawn, rows, memoryBudget, progress,
                                            lightPageThreads);
  } else {
    written.page = WritePreviewAndPage(request, job, drawn, rows, memoryBudget, progress);
  }
  return written;
}

// "cell size 12 is the smallest whose page fits --max-bytes 100,000", and for
// a mail page, once written, both of its sizes.
std::string BudgetNotice(const ConvertRequest& request, const TableSettings& table,
                         const std::optional<PageFacts>& mailPage = std::nullopt,
                         const TableSettings& drawn = {}) {
  std::string notice = std::string(kProgramName) + ": cell size " + std::to_string(table.CellSize) +
                       " is the smallest whose page fits " + BudgetText(request);
  if (mailPage) {
    notice += ": " + GroupedDigits(mailPage->bytes) + " bytes, " + BytesText(*mailPage) + ", " +
              TableWidthText(*mailPage, drawn);
  }
  return notice + ".\n";
}

// What the mail page came to without a byte budget: "the mail page is 83,592
// bytes, 99,100 bytes as mail sends it, a table 4,008 pixels wide".
std::string MailPageNotice(const TableSettings& table, const PageFacts& mailPage) {
  return std::string(kProgramName) + ": the mail page is " + GroupedDigits(mailPage.bytes) +
         " bytes, " + BytesText(mailPage) + ", " + TableWidthText(mailPage, table) + ".\n";
}

}  // namespace

int ReportUsageError(const UsageError& error, std::ostream& errors) {
  errors << ErrorLine(error.message) << "Try '" << kProgramName
         << " --help' for more information.\n";
  return kExitUsage;
}

std::string ErrorLine(std::string_view message) {
  return std::string(kProgramName) + ": " + WithFullStop(message) + "\n";
}

std::string ErrorMessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return MessageOf(caught);
  } catch (...) {
    // Nothing of ours throws other types, but a photo of a batch must not end the run.
    return "Unknown error";
  }
}

// Where the format allows, the page is written while the photo decodes, so
// memory holds the decoder's buffers and the file, never the whole picture.
// The decode runs on a thread of its own, a few rows ahead of the writing.
WrittenPage LoadAndWrite(const ConvertRequest& request, const PhotoJob& job,
                         std::size_t memoryBudget, const PageStart& pageStart, PhotoCores cores) {
  LoadPolicy policy(
      request.ignoreOrientation ? OrientationPolicy::KeepStored : OrientationPolicy::TurnUpright,
      request.ignoreProfile ? ColourPolicy::KeepStored : ColourPolicy::ConvertToSrgb);
  policy.secondCore = cores.decode;
  policy.transparency = request.transparency;
  policy.frame = request.frame;
  const std::unique_ptr<RowSource> decoded =
      OpenPictureRows(PathOfText(job.input), kConverterDisplayDepth, policy, memoryBudget);
  // Once the picture's size is known, memory the system refuses to its rows,
  // to the read-ahead thread's stack or to the page's buffers refuses the
  // picture, as the budget does: a batch tries it again alone.
  try {
    return WriteFromRows(request, job, *decoded, memoryBudget, pageStart, cores.lightPageThreads);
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
  // The mail page's size in the mail is known once it is written (WrittenPageNotices).
  if (request.HasBudget() && !request.mail) {
    notices.push_back(BudgetNotice(request, table));
  }
  // The light page's cells are known once it is written (WrittenPageNotices).
  if (!request.MergesCells()) {
    notices.push_back(LargePageNotice(pictureWidth, pictureHeight, table));
  }
  std::erase_if(notices, [](const std::string& notice) { return notice.empty(); });
  return notices;
}

// "cells drawn 3 pixels wide, every 24 pixels of the photo, for --max-width
// 600: a table 501 pixels wide", or that even that is too wide.
std::string WidthNotice(int maxWidth, const WrittenPage& written) {
  const TableSettings drawn = written.DrawnTable();
  const std::uint64_t width = static_cast<std::uint64_t>(TableWidth(written.page.columns, drawn));
  const std::string asked = "--max-width " + GroupedDigits(static_cast<std::uint64_t>(maxWidth));
  const std::string cells = "cell size " + std::to_string(written.table.CellSize) +
                            ", its cells drawn " + std::to_string(drawn.CellSize) +
                            (drawn.CellSize == 1 ? " pixel" : " pixels") + " wide";
  if (width > static_cast<std::uint64_t>(maxWidth)) {
    return std::string(kProgramName) + ": even " + cells + ", gives a table " +
           GroupedDigits(width) + " pixels wide, wider than " + asked + " asks for.\n";
  }
  return std::string(kProgramName) + ": " + cells + " for " + asked + ": a table " +
         GroupedDigits(width) + " pixels wide.\n";
}

std::vector<std::string> WrittenPageNotices(const ConvertRequest& request,
                                            const WrittenPage& written) {
  std::vector<std::string> notices;
  if (request.maxWidth) {
    notices.push_back(WidthNotice(*request.maxWidth, written));
  }
  if (request.mail) {
    notices.push_back(request.HasBudget()
                          ? BudgetNotice(request, written.table, written.page, written.DrawnTable())
                          : MailPageNotice(written.DrawnTable(), written.page));
  }
  if (request.MergesCells()) {
    notices.push_back(LargePageNotice(written.pictureWidth, written.pictureHeight, written.page));
  }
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
    // decode may have the rest of it; a light page's merging, which costs far
    // more than the decode, has every core (or as many as --jobs gives).
    const int cores =
        kThreadsAvailable ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : 1;
    const PhotoCores photoCores{.decode = cores > 1 ? SecondCore::Used : SecondCore::Unused,
                                .lightPageThreads = request.jobs > 0 ? request.jobs : cores};
    const WrittenPage written =
        LoadAndWrite(request, {request.inputs.front(), request.output, request.preview},
                     DecodeMemoryBudget(), pageStart, photoCores);
    line.reset();
    if (!request.quiet) {
      for (const std::string& notice : WrittenPageNotices(request, written)) {
        errors << notice;
      }
    }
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

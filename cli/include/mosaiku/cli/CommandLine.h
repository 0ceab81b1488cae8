#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "mosaiku/core/ExecutablePath.h"
#include "mosaiku/core/HtmlTable.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/loading/TransparencyPolicy.h"

namespace mosaiku::cli {

inline constexpr std::string_view kProgramName = "mosaiku-convert";

// What one run of the converter is asked to do.
struct ConvertRequest {
  std::vector<std::string> inputs;
  std::string output = kPageFileName;  // the page of a single input; "-" is standard output
  std::string outputDir;               // when given: one page per input, in this folder
  int jobs = 0;                        // photos converted at a time; 0: one per core
  TableSettings table;
  // --columns: the cell size is the smallest giving at most this many columns
  // of the picture, chosen once its width is known.
  std::optional<int> columns = std::nullopt;
  // --preview: the page as the browser draws it, as a PNG ("-" is standard
  // output). Without --output only the PNG is written (output is then empty).
  std::string preview;
  bool previews = false;  // --previews, with an output folder: DIR/<name>.png beside each page
  std::optional<int> previewWidth = std::nullopt;  // the PNG scaled to this width
  bool quiet = false;
  bool light = false;    // --light: the light page
  bool mail = false;     // --mail: the mail page
  double tolerance = 0;  // --tolerance, CIEDE2000, light and mail pages only
  // --max-bytes, --max-cells: the cell size is the smallest whose page fits
  // both, chosen once the picture is known.
  std::optional<std::uint64_t> maxBytes = std::nullopt;
  std::optional<std::uint64_t> maxCells = std::nullopt;
  // --max-width: the table at most this many pixels wide; its cells are drawn
  // smaller than the pixels they stand for (NarrowedRows) where needed.
  std::optional<int> maxWidth = std::nullopt;
  bool HasBudget() const { return maxBytes || maxCells; }
  // The light and the mail page merge neighbouring cells.
  bool MergesCells() const { return light || mail; }
  LightSettings MergedPage(const TableSettings& settings) const {
    return {.table = settings,
            .Tolerance = tolerance,
            .Markup = mail ? PageMarkup::Mail : PageMarkup::Light};
  }
  bool ignoreOrientation = false;  // keep a JPEG's stored layout
  bool ignoreProfile = false;      // keep the stored colour values
  // --matte, what transparency is laid over; --keep-transparent, fully
  // transparent cells left uncoloured.
  TransparencyPolicy transparency;
  // --frame: the frame of a GIF animation, counting from 1.
  int frame = 1;
};

struct ShowHelp {};
struct ShowVersion {};

// A command line that cannot be run; the message names what is wrong.
struct UsageError {
  std::string message;
};

using ParsedCommandLine = std::variant<ConvertRequest, ShowHelp, ShowVersion, UsageError>;

// Reads the arguments after the program name, left to right; help and version
// win when they come before any mistake. Short options may be grouped ("-qc4")
// and take their value attached or as the next argument; long options take it
// as the next argument or after "=". "--" ends the options. Several inputs
// need an output folder; --output names the page of a single input.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> arguments);

// The --help text, ending in a line feed.
std::string UsageText();

// The --version line, ending in a line feed.
std::string VersionText();

}  // namespace mosaiku::cli

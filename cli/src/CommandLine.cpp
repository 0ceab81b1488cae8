/*
 * Turns command-line arguments into a filled ConvertRequest, a help or version answer, or a
 * UsageError with the sentence to show. Parser walks the arguments once, looks each option up in
 * the kOptions table and hands it to Apply, which sets a flag or passes the value to one of the
 * Read functions and stores the result. Rules that involve several options mostly wait until the
 * walk is over, because options may come in any order. The walk stops at its first answer, so an
 * earlier mistake wins over a later one. Nothing here opens a file or prints.
 */
#include "mosaiku/cli/CommandLine.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "FixedDecimal.h"
#include "mosaiku/core/LightPage.h"
#include "mosaiku/core/PageFacts.h"

namespace mosaiku::cli {
namespace {

// More photos at a time than this only queue up for the same cores and memory.
constexpr int kMaxJobs = 256;

// Wider PNGs are refused by libpng's readers unless they raise its limit.
constexpr int kWidestPreview = 1'000'000;

// Frames of an animation that --frame can choose; far more than any GIF holds.
constexpr int kLastFrame = 1'000'000;

// The widest picture there is: libjpeg's limit, and more than any page shows.
constexpr int kLargestColumns = 65500;

// Wider than any table of the widest picture, padding and spacing in.
constexpr int kWidestTable = 10'000'000;

// What Apply does with an option. Number stands for the settings stored through Option::field; the
// other kinds have their own branch. A new kind needs a place in the switch in Apply and, if it
// takes a value, in TakesValue as well.
enum class Kind {
  Number,
  Columns,
  Output,
  OutputDir,
  Preview,
  Previews,
  PreviewWidth,
  Jobs,
  Quiet,
  IgnoreOrientation,
  IgnoreProfile,
  Light,
  Mail,
  Tolerance,
  MaxBytes,
  MaxCells,
  MaxWidth,
  Matte,
  KeepTransparent,
  Frame,
  Help,
  Version
};

// One row of kOptions, filled by position, so the order of the members matters. Members left out
// keep their defaults: a row without a range has 0 to 0, which must then never be read as one.
struct Option {
  char shortName;  // 0: long form only
  std::string_view longName;
  Kind kind;
  // Numbers only: their range, and for the window's track bars the setting they fill.
  int minimum = 0;
  int maximum = 0;
  int TableSettings::*field = nullptr;

  // Kinds whose value is an int read by ReadNumber. Tolerance is left out although it has a range,
  // because its value is a double with its own reader.
  bool TakesNumber() const {
    return kind == Kind::Number || kind == Kind::Columns || kind == Kind::Jobs ||
           kind == Kind::PreviewWidth || kind == Kind::Frame || kind == Kind::MaxWidth;
  }
  // Decides whether "=value" is accepted after a long name and whether a short option swallows the
  // rest of its group. It has to agree with the switch in Apply: a kind that breaks out of the
  // switch there goes on to fetch a value.
  bool TakesValue() const {
    return TakesNumber() || kind == Kind::Output || kind == Kind::OutputDir ||
           kind == Kind::Preview || kind == Kind::Tolerance || kind == Kind::MaxBytes ||
           kind == Kind::MaxCells || kind == Kind::Matte;
  }
};

// A row of Kind::Number must name a field, since StoreNumber writes through it without a check.
// The ranges here are the ones enforced and quoted in error messages.
constexpr std::array kOptions = {
    Option{'c', "cell-size", Kind::Number, 1, kLargestCellSize, &TableSettings::CellSize},
    Option{'w', "columns", Kind::Columns, 1, kLargestColumns},
    Option{'s', "spacing", Kind::Number, 0, 10, &TableSettings::Spacing},
    Option{'p', "padding", Kind::Number, 0, 10, &TableSettings::Padding},
    Option{'o', "output", Kind::Output},
    Option{'d', "output-dir", Kind::OutputDir},
    Option{'j', "jobs", Kind::Jobs, 1, kMaxJobs},
    Option{0, "preview", Kind::Preview},
    Option{0, "previews", Kind::Previews},
    Option{0, "preview-width", Kind::PreviewWidth, 1, kWidestPreview},
    Option{'q', "quiet", Kind::Quiet},
    Option{0, "ignore-orientation", Kind::IgnoreOrientation},
    Option{0, "ignore-profile", Kind::IgnoreProfile},
    Option{0, "light", Kind::Light},
    Option{0, "mail", Kind::Mail},
    Option{0, "tolerance", Kind::Tolerance, 0, static_cast<int>(kLargestTolerance)},
    Option{0, "max-bytes", Kind::MaxBytes},
    Option{0, "max-cells", Kind::MaxCells},
    Option{0, "max-width", Kind::MaxWidth, 1, kWidestTable},
    Option{0, "matte", Kind::Matte},
    Option{0, "keep-transparent", Kind::KeepTransparent},
    Option{0, "frame", Kind::Frame, 1, kLastFrame},
    Option{'h', "help", Kind::Help},
    Option{0, "version", Kind::Version},
};

// Rows without a short form hold 0 and are skipped, so a zero character in an argument cannot
// match them. The pointer returned points into kOptions and stays valid for the whole run.
const Option* FindShort(char letter) {
  for (const Option& option : kOptions) {
    if (option.shortName != 0 && option.shortName == letter) {
      return &option;
    }
  }
  return nullptr;
}

// The whole name must match, case included: "--col" does not stand for "--columns".
const Option* FindLong(std::string_view name) {
  for (const Option& option : kOptions) {
    if (option.longName == name) {
      return &option;
    }
  }
  return nullptr;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// A value shown back in a message is cut after this many bytes: a pasted
// file or a runaway script must not fill the terminal with it.
constexpr std::size_t kLongestValueShown = 40;

// A value the user gave, quoted; a longer one cut (never inside a UTF-8
// character) and "..." put after it.
std::string QuotedValue(std::string_view text) {
  if (text.size() <= kLongestValueShown) {
    return Quoted(text);
  }
  std::size_t cut = kLongestValueShown;
  // Bytes of the form 10xxxxxx continue a UTF-8 character. If byte 40 is one, the cut moves back
  // to that character's first byte and drops it whole: a two-byte character at bytes 39 and 40
  // gives a cut at 39. Reading text[40] is in bounds because the text is longer than 40 bytes.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return Quoted(std::string(text.substr(0, cut)) + "...");
}

// Messages name the long form whichever was typed: "-c 99" is answered with "--cell-size must be
// between 1 and 50".
std::string NameOf(const Option& option) {
  return "--" + std::string(option.longName);
}

std::string RangeOf(const Option& option) {
  return "between " + std::to_string(option.minimum) + " and " + std::to_string(option.maximum);
}

// The whole text must be a decimal number in the option's range; anything
// else, overflow included, is refused with the range.
std::variant<int, UsageError> ReadNumber(const Option& option, std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12x" parses as 12 and only the
  // comparison with the end refuses it. A number too large for long long still has all its digits
  // consumed, and so passes on to the range message below.
  if (text.empty() || stop != end || error == std::errc::invalid_argument) {
    return UsageError{NameOf(option) + " must be a number " + RangeOf(option) + ", not " +
                      QuotedValue(text)};
  }
  // The value is read as long long so that 3000000000 is compared with the range as it is; once
  // inside the range it fits an int and the cast below loses nothing.
  if (error == std::errc::result_out_of_range || value < option.minimum || value > option.maximum) {
    return UsageError{NameOf(option) + " must be " + RangeOf(option)};
  }
  return static_cast<int>(value);
}

// A decimal number such as 2.3 in the tolerance's range, refused in the
// words of ReadNumber.
std::variant<double, UsageError> ReadTolerance(const Option& option, std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = FixedDecimalFromChars(text.data(), end, value);
  // NaN has to be refused here: it compares false with both bounds, so the range check below would
  // let it through.
  if (text.empty() || stop != end || error == std::errc::invalid_argument || std::isnan(value)) {
    return UsageError{NameOf(option) + " must be a number " + RangeOf(option) + ", not " +
                      QuotedValue(text)};
  }
  if (error == std::errc::result_out_of_range || value < 0 || value > kLargestTolerance) {
    return UsageError{NameOf(option) + " must be " + RangeOf(option)};
  }
  return value;
}

// A whole number of at least 1, with k (thousand) or M (million) after it where allowed.
std::variant<std::uint64_t, UsageError> ReadCount(const Option& option, std::string_view text,
                                                  bool withUnit) {
  std::uint64_t unit = 1;
  std::string_view digits = text;
  // The unit is cut off before the digits are parsed: "200k" becomes 200 with unit 1000 and
  // returns 200000. A lone "k" leaves no digits and is refused. The letters are case-sensitive, so
  // "K" and "m" count as stray characters.
  if (withUnit && !digits.empty() && (digits.back() == 'k' || digits.back() == 'M')) {
    unit = digits.back() == 'k' ? 1'000 : 1'000'000;
    digits.remove_suffix(1);
  }
  std::uint64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  // Out of range, from_chars leaves the value as it was.
  const bool outOfRange = error == std::errc::result_out_of_range;
  // Zero is refused with the malformed texts. An overflowing number also leaves value at 0, so
  // without outOfRange it would be told to be at least 1 instead of being told the upper limit.
  if (digits.empty() || stop != end || error == std::errc::invalid_argument ||
      (!outOfRange && value == 0)) {
    return UsageError{NameOf(option) + " must be a whole number of at least 1" +
                      (withUnit ? std::string(", with k or M after it for thousands or millions")
                                : std::string()) +
                      ", not " + QuotedValue(text)};
  }
  // Far beyond any page a browser could hold; named when it is passed.
  constexpr std::uint64_t kLargest = std::uint64_t{1} << 50;
  // Dividing the limit avoids overflow in the product: with unit 1000 the largest value allowed is
  // 1125899906842, and the multiplication below then stays within 2^50.
  if (outOfRange || value > kLargest / unit) {
    return UsageError{NameOf(option) + " must be at most " + std::to_string(kLargest)};
  }
  return value * unit;
}

// "#RRGGBB", the hex digits in either case; refused in the words of ReadNumber.
std::variant<TColor, UsageError> ReadColour(const Option& option, std::string_view text) {
  unsigned value = 0;
  // The first character is dropped here and checked to be "#" below. Empty text needs position 0,
  // because substr(1) on it would throw.
  const std::string_view digits = text.substr(text.empty() ? 0 : 1);
  const char* end = digits.data() + digits.size();
  const bool allHex = digits.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
  if (!text.starts_with('#') || digits.size() != 6 || !allHex ||
      std::from_chars(digits.data(), end, value, 16).ptr != end) {
    return UsageError{NameOf(option) + " must be a colour #RRGGBB (six hex digits), not " +
                      QuotedValue(text)};
  }
  // Each cast keeps the low eight bits of the shifted value: for #3366CC, value >> 8 is 0x3366 and
  // the cast leaves 0x66, the green part.
  return MakeColor(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value));
}

// Walks the arguments once. Every step returns an answer that ends the walk
// (an error, help, version) or nothing to go on.
class Parser {
 public:
  explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  // Meant to be called once per Parser, as the position and the request keep what the walk left in
  // them.
  ParsedCommandLine Run() {
    bool optionsEnded = false;
    while (next_ < arguments_.size()) {
      // next_ moves past the argument before it is handled, so an option that needs a value finds
      // it at next_ and moves on once more. Run then never sees that value as an argument of its
      // own.
      const std::string_view argument = arguments_[next_++];
      std::optional<ParsedCommandLine> answer;
      // A lone "-" is an input, not an empty option group, so TakeShortOptions always gets at
      // least one letter. After the first "--" everything is an input, even a second "--" or a
      // name such as "-photo.jpg".
      if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
        answer = TakeInput(argument);
      } else if (argument == "--") {
        optionsEnded = true;
      } else if (argument.starts_with("--")) {
        answer = TakeLongOption(argument.substr(2));
      } else {
        answer = TakeShortOptions(argument.substr(1));
      }
      if (answer) {
        return *answer;
      }
    }
    // Reached only when neither help nor version was asked for, so "--help" alone needs no input.
    if (request_.inputs.empty()) {
      return UsageError{"no input file given"};
    }
    if (request_.light && request_.mail) {
      return UsageError{"--light and --mail cannot be used together"};
    }
    if (request_.mail && request_.transparency.keepTransparent) {
      return UsageError{
          "--keep-transparent cannot be used with --mail: mail clients draw cells without a "
          "colour poorly; the mail page lays transparency over --matte"};
    }
    // Tested by whether the option was given, not by its value: "--tolerance 0" on a usual page is
    // refused too, although 0 is the default.
    if (toleranceGiven_ && !request_.MergesCells()) {
      return UsageError{
          "--tolerance applies to the light and mail pages only: add --light or --mail"};
    }
    // A budget picks the cell size itself, so a fixed size or a column count would compete with
    // it. When both budgets are given, the message names --max-bytes.
    if (request_.HasBudget() && (cellSizeGiven_ || request_.columns)) {
      return UsageError{std::string(request_.maxBytes ? "--max-bytes" : "--max-cells") +
                        " chooses the cell size: not with --cell-size or --columns"};
    }
    if (request_.maxWidth && request_.transparency.keepTransparent) {
      return UsageError{"--max-width cannot be used with --keep-transparent"};
    }
    if (outputGiven_ && !request_.outputDir.empty()) {
      return UsageError{"--output and --output-dir cannot be used together"};
    }
    // Must come after the walk, since it clears the default page name depending on whether
    // --output was seen anywhere.
    if (std::optional<UsageError> error = CheckPreview()) {
      return *error;
    }
    // By now --output and --output-dir are known not to be given together, so a missing folder
    // leaves two cases: one page name for several inputs, or no destination at all.
    if (request_.inputs.size() > 1 && request_.outputDir.empty()) {
      return UsageError{outputGiven_ ? "--output names the page of one input only; use "
                                       "--output-dir for " +
                                           std::to_string(request_.inputs.size()) + " inputs"
                                     : "several input files need --output-dir"};
    }
    return request_;
  }

 private:
  using Answer = std::optional<ParsedCommandLine>;

  // --preview names the PNG of one input, --previews asks for one beside every
  // page of a folder; without --output, --preview writes the PNG alone.
  std::optional<UsageError> CheckPreview() {
    const bool previewGiven = !request_.preview.empty();
    if (request_.previewWidth && !previewGiven && !request_.previews) {
      return UsageError{"--preview-width needs --preview or --previews"};
    }
    if (previewGiven && !request_.outputDir.empty()) {
      return UsageError{
          "--preview names the PNG of one input only; use --previews with "
          "--output-dir"};
    }
    // Together with the check above, this means --preview and --previews never both get through:
    // one forbids the folder that the other needs.
    if (request_.previews && request_.outputDir.empty()) {
      return UsageError{"--previews needs --output-dir"};
    }
    if (!previewGiven) {
      return std::nullopt;
    }
    if (!outputGiven_) {
      // An empty output means that no page is written. Without this the default page name would
      // stay in the request and a page would be written beside the PNG.
      request_.output.clear();
    } else if (request_.output == request_.preview) {
      return UsageError{
          "--output and --preview cannot both be " +
          (request_.output == "-" ? std::string("standard output") : Quoted(request_.output))};
    }
    return std::nullopt;
  }

  Answer TakeInput(std::string_view argument) {
    request_.inputs.emplace_back(argument);
    return std::nullopt;
  }

  Answer TakeLongOption(std::string_view text) {
    // Only the first "=" separates, so "--output=a=b" names the file "a=b". Without one, find
    // gives npos and substr takes the whole text as the name.
    const std::size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const Option* option = FindLong(name);
    if (!option) {
      return UsageError{"unknown option " + QuotedValue("--" + std::string(name))};
    }
    // No "=" is passed on as nullopt, which lets Apply take the next argument. "--output=" passes
    // an empty value instead, which is refused rather than replaced by the next argument.
    if (equals == std::string_view::npos) {
      return Apply(*option, std::nullopt);
    }
    if (!option->TakesValue()) {
      return UsageError{NameOf(*option) + " takes no value"};
    }
    return Apply(*option, text.substr(equals + 1));
  }

  // A group such as "-qc4": the first option that takes a value takes the
  // rest of the group, or the next argument when nothing is left.
  Answer TakeShortOptions(std::string_view group) {
    // "-qc4" sets quiet, then c takes "4" and ends the group; "-qc 4" leaves nothing after c, so
    // the next argument is used. There is no "=" in short form: "-c=4" hands "=4" to ReadNumber,
    // which refuses it.
    for (std::size_t at = 0; at < group.size(); ++at) {
      const Option* option = FindShort(group[at]);
      if (!option) {
        return UsageError{"unknown option " + QuotedValue("-" + std::string(1, group[at]))};
      }
      if (option->TakesValue()) {
        const std::string_view rest = group.substr(at + 1);
        return Apply(*option, rest.empty() ? std::nullopt : std::optional(rest));
      }
      if (Answer answer = Apply(*option, std::nullopt)) {
        return answer;
      }
    }
    return std::nullopt;
  }

  Answer Apply(const Option& option, std::optional<std::string_view> attached) {
    // Flags and the two answers return from the switch; kinds with a value break out to the code
    // below. Repeating a flag changes nothing.
    switch (option.kind) {
      case Kind::Quiet:
        request_.quiet = true;
        return std::nullopt;
      case Kind::IgnoreOrientation:
        request_.ignoreOrientation = true;
        return std::nullopt;
      case Kind::IgnoreProfile:
        request_.ignoreProfile = true;
        return std::nullopt;
      case Kind::Previews:
        request_.previews = true;
        return std::nullopt;
      case Kind::Light:
        request_.light = true;
        return std::nullopt;
      case Kind::Mail:
        request_.mail = true;
        return std::nullopt;
      case Kind::KeepTransparent:
        request_.transparency.keepTransparent = true;
        return std::nullopt;
      case Kind::Help:
        return ShowHelp{};
      case Kind::Version:
        return ShowVersion{};
      case Kind::Number:
      case Kind::Columns:
      case Kind::Jobs:
      case Kind::Output:
      case Kind::OutputDir:
      case Kind::Preview:
      case Kind::PreviewWidth:
      case Kind::Tolerance:
      case Kind::MaxBytes:
      case Kind::MaxCells:
      case Kind::MaxWidth:
      case Kind::Matte:
      case Kind::Frame:
        break;
    }

    const bool isNumber = option.TakesNumber() || option.kind == Kind::Tolerance;
    const bool isCount = option.kind == Kind::MaxBytes || option.kind == Kind::MaxCells;
    const std::string wanted = isNumber                         ? "a number " + RangeOf(option)
                               : isCount                        ? "a whole number"
                               : option.kind == Kind::OutputDir ? "a folder name"
                               : option.kind == Kind::Matte     ? "a colour #RRGGBB"
                                                                : "a file name";
    // Only an absent value may look ahead, and next_ must still be inside the arguments before it
    // is used as an index.
    if (!attached && next_ == arguments_.size()) {
      return UsageError{NameOf(option) + " needs " + wanted};
    }
    // The next argument is taken whatever it looks like. That makes "-o -" mean standard output,
    // and sends "-5" in "-c -5" to ReadNumber, which answers with the range.
    const std::string_view value = attached ? *attached : arguments_[next_++];
    if (option.kind == Kind::Tolerance) {
      const std::variant<double, UsageError> tolerance = ReadTolerance(option, value);
      if (const auto* error = std::get_if<UsageError>(&tolerance)) {
        return *error;
      }
      request_.tolerance = std::get<double>(tolerance);
      toleranceGiven_ = true;
      return std::nullopt;
    }
    if (option.kind == Kind::Matte) {
      const std::variant<TColor, UsageError> matte = ReadColour(option, value);
      if (const auto* error = std::get_if<UsageError>(&matte)) {
        return *error;
      }
      request_.transparency.matte = std::get<TColor>(matte);
      return std::nullopt;
    }
    if (isCount) {
      const std::variant<std::uint64_t, UsageError> count =
          ReadCount(option, value, option.kind == Kind::MaxBytes);
      if (const auto* error = std::get_if<UsageError>(&count)) {
        return *error;
      }
      (option.kind == Kind::MaxBytes ? request_.maxBytes : request_.maxCells) =
          std::get<std::uint64_t>(count);
      return std::nullopt;
    }
    if (isNumber) {
      const std::variant<int, UsageError> number = ReadNumber(option, value);
      if (const auto* error = std::get_if<UsageError>(&number)) {
        return *error;
      }
      return StoreNumber(option, std::get<int>(number));
    }
    // Only file and folder names get this far; the readers above refuse empty text themselves. An
    // empty name must not be stored, because in the request it means that the option was not
    // given.
    if (value.empty()) {
      return UsageError{NameOf(option) + " needs " + wanted};
    }
    if (option.kind == Kind::OutputDir) {
      request_.outputDir = std::string(value);
    } else if (option.kind == Kind::Preview) {
      request_.preview = std::string(value);
    } else {
      request_.output = std::string(value);
      outputGiven_ = true;
    }
    return std::nullopt;
  }

  // A cell size is given or chosen by --columns, never both.
  Answer StoreNumber(const Option& option, int number) {
    // Rows without a field hold a null member pointer, which never equals this one, so only
    // --cell-size qualifies.
    const bool isCellSize = option.field == &TableSettings::CellSize;
    // Checked as each number arrives, for both orders: "-w 100 -c 4" fails on the first half, "-c
    // 4 -w 100" on the second. Repeating the same option is allowed and the last value counts.
    if ((isCellSize && request_.columns) || (option.kind == Kind::Columns && cellSizeGiven_)) {
      return UsageError{"--cell-size and --columns cannot be used together"};
    }
    if (option.kind == Kind::Columns) {
      request_.columns = number;
    } else if (option.kind == Kind::Jobs) {
      request_.jobs = number;
    } else if (option.kind == Kind::PreviewWidth) {
      request_.previewWidth = number;
    } else if (option.kind == Kind::Frame) {
      request_.frame = number;
    } else if (option.kind == Kind::MaxWidth) {
      request_.maxWidth = number;
    } else {
      // Only Kind::Number may reach this branch, as other kinds have no field to write to. A new
      // numeric kind needs its own branch above.
      request_.table.*option.field = number;
      cellSizeGiven_ = cellSizeGiven_ || isCellSize;
    }
    return std::nullopt;
  }

  // A view of the caller's arguments, which must outlive the walk.
  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
  // The table always holds some cell size, so the request alone cannot tell a given one from the
  // default; the same goes for the tolerance and the output name.
  bool cellSizeGiven_ = false;
  bool toleranceGiven_ = false;
  ConvertRequest request_;
  bool outputGiven_ = false;
};

}  // namespace

// Each call gets a fresh Parser, so nothing carries over from one command line to the next.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> arguments) {
  return Parser(arguments).Run();
}

// The ranges and defaults in this text are written by hand, not taken from kOptions. A change to a
// limit there, such as the 256 jobs or the 65500 columns, has to be repeated here.
std::string UsageText() {
  return std::string("Usage: ") + std::string(kProgramName) +
         " [options] INPUT...\n"
         "Writes each photo (JPEG, PNG, WebP, HEIC, AVIF or GIF) as an HTML table\n"
         "of coloured cells.\n"
         "\n"
         "  -c, --cell-size N   cell edge in pixels, 1 to 50 (default 1)\n"
         "  -w, --columns N     the smallest cell size giving at most N columns\n"
         "                      (1 to 65500; not with -c)\n"
         "  -s, --spacing N     cellspacing, 0 to 10 (default 0)\n"
         "  -p, --padding N     cellpadding, 0 to 10 (default 0)\n"
         "  -o, --output FILE   where to write the page of a single input (default:\n"
         "                      Photo.html in the current folder; - for standard output)\n"
         "  -d, --output-dir DIR  one page per input, DIR/<name without extension>.html;\n"
         "                      DIR is made if missing\n"
         "  -j, --jobs N        photos converted at a time, 1 to 256 (default: the\n"
         "                      number of cores); a single light page is merged on N\n"
         "                      cores\n"
         "      --preview FILE.png  the page as a browser draws it, as a PNG (- for\n"
         "                      standard output); only the PNG unless -o names the page\n"
         "      --previews      with -d: DIR/<name>.png beside each page\n"
         "      --preview-width N  the PNG scaled to N pixels wide, 1 to 1000000\n"
         "                      (default: the page at 1:1)\n"
         "  -q, --quiet         no progress line and no size notice\n"
         "      --ignore-orientation  keep a JPEG's stored layout (its EXIF\n"
         "                      orientation is not applied)\n"
         "      --ignore-profile  keep the stored colour values (an embedded colour\n"
         "                      profile is not applied)\n"
         "      --light         the light page: the same picture in far less markup,\n"
         "                      which browsers draw several times faster\n"
         "      --mail          the mail page: the light page's cells in markup that mail\n"
         "                      clients keep (attributes only, no style sheet)\n"
         "      --tolerance D   with --light or --mail, neighbouring cells within\n"
         "                      CIEDE2000 D of their mean colour merge into one, 0 to\n"
         "                      10 (default 0: equal colours only; every pixel as the\n"
         "                      usual page)\n"
         "      --max-bytes N[k|M]  the smallest cell size whose page has at most N\n"
         "                      bytes (k: thousands, M: millions; not with -c or -w);\n"
         "                      with --mail, bytes as mail sends them (quoted-printable)\n"
         "      --max-cells N   the smallest cell size whose page has at most N cells\n"
         "                      (<td> elements; not with -c or -w)\n"
         "      --max-width PIXELS  a table at most PIXELS wide (1 to 10000000), for a\n"
         "                      reading pane: each cell is drawn smaller than the pixels\n"
         "                      it stands for where the cell size gives a wider one, and\n"
         "                      the cell size grows where even 1-pixel cells are too\n"
         "                      many (not with --keep-transparent)\n"
         "      --matte #RRGGBB  what transparent and half-transparent pixels are laid\n"
         "                      over (default #FFFFFF, the page's white)\n"
         "      --keep-transparent  cells whose pixel is fully transparent get no colour,\n"
         "                      so what is behind the table shows (not with --mail:\n"
         "                      mail clients draw such cells poorly)\n"
         "      --frame N       frame N of a GIF animation, 1 to 1000000, as browsers\n"
         "                      compose it (default 1); another file has frame 1 only\n"
         "  -h, --help          this text\n"
         "      --version       the version\n"
         "\n"
         "Exit status: 0 written, 1 a load or a write failed, 2 bad usage.\n";
}

// MOSAIKU_VERSION must be a string literal macro, because it is joined to the literals on both
// sides of it at compile time.
std::string VersionText() {
  return std::string(kProgramName) + " " MOSAIKU_VERSION "\n";
}

}  // namespace mosaiku::cli

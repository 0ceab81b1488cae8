/*
 * Runs command-line decoders on picture bytes held in memory and turns their output into pixels
 * for tests to compare with. Each PamOf function checks that its tools exist, has RunOnFile put
 * the bytes in a temporary file and collect standard output, and hands that to ParsePam. Samples
 * keep the maximum value of the parsed picture until OverMatte blends them, because a colour key
 * has to be compared before any scaling. OverMatte and FullyTransparent share AlphaOf, so the
 * blended colours and the mask agree on which pixels are transparent. Trouble at any step of this
 * chain ends in an exception, not in an empty picture.
 */
#include "ReferenceDecode.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

namespace mosaiku::testing_support {
namespace {

namespace fs = std::filesystem;

// Owns one file on disk for as long as a tool may read it; the destructor removes it, also when an
// exception unwinds the caller.
class TemporaryFile {
 public:
  TemporaryFile(std::span<const std::uint8_t> bytes, const std::string& extension) {
    // The counter tells files of one process apart, the process id those of test processes running
    // at the same time.
    static int counter = 0;
    path_ = fs::temp_directory_path() / ("mosaiku-reference-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter++) + extension);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a tool opens the file.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  ~TemporaryFile() {
    // The overload with an error code does not throw when removal fails, as a destructor must not
    // during unwinding.
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  // A copy would remove the same path a second time, possibly while the other object still needs
  // it.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Closes a popen stream when reading throws. It has to be pclose, which also waits for the child;
// fclose would not.
struct PipeCloser {
  void operator()(std::FILE* pipe) const { ::pclose(pipe); }
};

// Called before a command is built, so that a missing tool gives advice on installing it instead
// of a bare failed command.
void RequireTool(const std::string& path, const std::string& package) {
  if (path.empty() || !fs::exists(path)) {
    throw std::runtime_error("a reference tool was not found at configure time; install " +
                             package + " (scripts/install-deps.sh test) and configure again");
  }
}

// The header of a P7 file: "KEY value" lines up to ENDHDR.
std::size_t ReadPamHeader(const std::vector<std::uint8_t>& bytes, PamImage& image) {
  std::map<std::string, std::string> fields;
  // Starts after the three bytes "P7" and newline. Lines without a space are skipped, and unread
  // keys such as TUPLTYPE do no harm in the map.
  std::size_t at = 3;
  while (at < bytes.size()) {
    const auto newline = std::find(bytes.begin() + static_cast<long>(at), bytes.end(), '\n');
    if (newline == bytes.end()) {
      break;
    }
    const std::size_t end = static_cast<std::size_t>(newline - bytes.begin());
    const std::string line(bytes.begin() + static_cast<long>(at),
                           bytes.begin() + static_cast<long>(end));
    at = end + 1;
    if (line == "ENDHDR") {
      // A missing key makes at() throw, and a value that is no number makes stoi throw, so a
      // damaged header does not pass as a size of 0.
      image.width = std::stoi(fields.at("WIDTH"));
      image.height = std::stoi(fields.at("HEIGHT"));
      image.depth = std::stoi(fields.at("DEPTH"));
      image.maxval = std::stoi(fields.at("MAXVAL"));
      return at;
    }
    const std::size_t space = line.find(' ');
    if (space != std::string::npos) {
      fields[line.substr(0, space)] = line.substr(space + 1);
    }
  }
  throw std::runtime_error("PAM header without ENDHDR");
}

// The header of a P5 or P6 file: width, height and maximum, then one blank.
std::size_t ReadPnmHeader(const std::vector<std::uint8_t>& bytes, PamImage& image) {
  std::size_t at = 2;
  // Skips blanks and comments, then reads digits up to the first other byte, which it leaves
  // unread. Without digits the result is 0.
  auto number = [&] {
    while (at < bytes.size() && (std::isspace(bytes[at]) || bytes[at] == '#')) {
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') {
          ++at;
        }
      } else {
        ++at;
      }
    }
    int value = 0;
    while (at < bytes.size() && std::isdigit(bytes[at])) {
      value = value * 10 + (bytes[at++] - '0');
    }
    return value;
  };
  image.width = number();
  image.height = number();
  image.maxval = number();
  image.depth = bytes[1] == '5' ? 1 : 3;
  // Steps over the single blank after the maximum, and no more, since the first sample may itself
  // look like a blank. For "P6", newline, "37 12", newline, "255", newline, the blank is byte 12
  // and the samples start at 13.
  return at + 1;
}

// Adding half the divisor rounds to nearest: sample 7 of maximum 15 gives (1785 + 7) / 15 = 119.
// Even 65535 * 255 fits in 32 bits; maxval must not be 0.
std::uint8_t ToEightBits(std::uint32_t sample, std::uint32_t maxval) {
  return static_cast<std::uint8_t>((sample * 255 + maxval / 2) / maxval);
}

}  // namespace

// Declaration order matters: the file is declared before the pipe, so on an exception the pipe is
// closed, and the tool waited for, before the file goes.
std::vector<std::uint8_t> RunOnFile(const std::string& command, std::span<const std::uint8_t> input,
                                    const std::string& extension, int alsoSuccess) {
  const TemporaryFile file(input, extension);
  std::string line = command;
  // The quotes keep a path with spaces one shell word. A suffix may follow the placeholder: the
  // shell joins '/tmp/a.heic'.png into one name.
  const std::string quotedPath = "'" + file.path().string() + "'";
  for (std::size_t at = line.find("{}"); at != std::string::npos; at = line.find("{}", at)) {
    line.replace(at, 2, quotedPath);
    // Continues behind the inserted path, so braces within the path itself are not replaced again.
    at += quotedPath.size();
  }
  line += " 2>/dev/null";
  std::unique_ptr<std::FILE, PipeCloser> pipe(::popen(line.c_str(), "r"));
  if (!pipe) {
    throw std::runtime_error("cannot run " + line);
  }
  std::vector<std::uint8_t> output;
  char block[65536];
  std::size_t count = 0;
  // Reads to the end of the output before closing; closing early could kill a tool that is still
  // writing.
  while ((count = std::fread(block, 1, sizeof block, pipe.get())) > 0) {
    output.insert(output.end(), block, block + count);
  }
  // release() takes the stream from the unique_ptr, because the exit status is needed here and a
  // second pclose on it would be an error.
  const int status = ::pclose(pipe.release());
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != alsoSuccess)) {
    throw std::runtime_error("failed: " + line);
  }
  return output;
}

PamImage ParsePam(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 3 || bytes[0] != 'P' ||
      (bytes[1] != '5' && bytes[1] != '6' && bytes[1] != '7')) {
    throw std::runtime_error("not a PGM, PPM or PAM");
  }
  PamImage image;
  const std::size_t start =
      bytes[1] == '7' ? ReadPamHeader(bytes, image) : ReadPnmHeader(bytes, image);
  // The first factor is widened so that the whole product is computed in std::size_t, not int.
  const std::size_t count = std::size_t(image.width) * image.height * image.depth;
  const std::size_t sampleBytes = image.maxval > 255 ? 2 : 1;
  // Checked once here, so the loop below can index without looking at the end. Extra bytes after
  // the samples are ignored.
  if (bytes.size() < start + count * sampleBytes) {
    throw std::runtime_error("PAM shorter than its header says");
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = start + i * sampleBytes;
    // Two-byte samples are stored high byte first: bytes 1 and 2 make 258.
    image.samples.push_back(
        sampleBytes == 2 ? static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]) : bytes[at]);
  }
  return image;
}

namespace {

// The pixel's alpha in 8 bits: 0 where its colour samples are the key.
std::uint32_t AlphaOf(const PamImage& image, std::size_t pixel,
                      const std::vector<std::uint16_t>& key) {
  const bool hasAlpha = image.depth == 2 || image.depth == 4;
  const std::uint16_t* samples = &image.samples[pixel * image.depth];
  // The key wins over a stored alpha. Only key.size() samples are compared, so the key must not be
  // longer than a pixel has samples.
  if (!key.empty() && std::equal(key.begin(), key.end(), samples)) {
    return 0;
  }
  return hasAlpha ? ToEightBits(samples[image.depth - 1], static_cast<std::uint32_t>(image.maxval))
                  : 255;
}

}  // namespace

// Goes row by row from the top left, the order in which a mask must be listed to be compared with
// this one.
std::vector<std::uint8_t> FullyTransparent(const PamImage& image,
                                           const std::vector<std::uint16_t>& key) {
  std::vector<std::uint8_t> transparent;
  for (std::size_t pixel = 0; pixel < std::size_t(image.width) * image.height; ++pixel) {
    transparent.push_back(AlphaOf(image, pixel, key) == 0 ? 1 : 0);
  }
  return transparent;
}

RgbImage OverWhite(const PamImage& image, const std::vector<std::uint16_t>& key) {
  return OverMatte(image, MakeColor(255, 255, 255), key);
}

RgbImage OverMatte(const PamImage& image, TColor matte, const std::vector<std::uint16_t>& key) {
  const std::uint32_t matteSamples[] = {RedOf(matte), GreenOf(matte), BlueOf(matte)};
  const bool hasAlpha = image.depth == 2 || image.depth == 4;
  // The number of samples that are colour, leaving out a trailing alpha: 1 for depths 1 and 2, 3
  // for depths 3 and 4.
  const std::size_t colours = hasAlpha ? std::size_t(image.depth - 1) : std::size_t(image.depth);
  const auto maxval = static_cast<std::uint32_t>(image.maxval);
  RgbImage out{image.width, image.height, {}};
  for (std::size_t pixel = 0; pixel < std::size_t(image.width) * image.height; ++pixel) {
    const std::uint16_t* samples = &image.samples[pixel * image.depth];
    const std::uint32_t alpha = AlphaOf(image, pixel, key);
    for (std::size_t channel = 0; channel < 3; ++channel) {
      // A grey picture's one sample serves all three channels.
      const std::uint32_t colour = ToEightBits(samples[colours == 1 ? 0 : channel], maxval);
      // The 127 rounds to nearest: alpha 128, colour 100 and matte 16 give (12800 + 2032 + 127) /
      // 255 = 58. Alpha 255 returns the colour and alpha 0 the matte, both exactly.
      out.rgb.push_back(static_cast<std::uint8_t>(
          (alpha * colour + (255 - alpha) * matteSamples[channel] + 127) / 255));
    }
  }
  return out;
}

PamImage PamOfPngtopam(std::span<const std::uint8_t> png) {
  RequireTool(MOSAIKU_PNGTOPAM, "netpbm");
  return ParsePam(RunOnFile("'" MOSAIKU_PNGTOPAM "' -alphapam {}", png, ".png"));
}

PamImage PamOfDwebp(std::span<const std::uint8_t> webp) {
  RequireTool(MOSAIKU_DWEBP, "webp");
  return ParsePam(RunOnFile("'" MOSAIKU_DWEBP "' -quiet -pam {} -o -", webp, ".webp"));
}

RgbImage DecodeWithPngtopam(std::span<const std::uint8_t> png,
                            const std::vector<std::uint16_t>& key) {
  return OverWhite(PamOfPngtopam(png), key);
}

RgbImage DecodeWithDwebp(std::span<const std::uint8_t> webp) {
  return OverWhite(PamOfDwebp(webp));
}

RgbImage DecodeWithHeifConvert(std::span<const std::uint8_t> heif, int bitDepth) {
  return OverWhite(PamOfHeifConvert(heif, bitDepth));
}

PamImage PamOfHeifConvert(std::span<const std::uint8_t> heif, int bitDepth) {
  RequireTool(MOSAIKU_HEIF_CONVERT, "libheif-examples");
  RequireTool(MOSAIKU_PNGTOPAM, "netpbm");
  // heif-convert writes only to a named file, told its format by the name.
  PamImage image = ParsePam(RunOnFile("'" MOSAIKU_HEIF_CONVERT
                                      "' --quiet {} {}.png >/dev/null && '" MOSAIKU_PNGTOPAM
                                      "' -alphapam {}.png; status=$?; rm -f {}.png; exit $status",
                                      heif, ".heic"));
  // For 10 bits the shift is 6, so 65535 becomes 1023, the new maximum. Alpha samples are shifted
  // along with the colours, as both share that maximum.
  if (bitDepth > 8 && image.maxval == 65535) {
    for (std::uint16_t& sample : image.samples) {
      sample = static_cast<std::uint16_t>(sample >> (16 - bitDepth));
    }
    image.maxval = (1 << bitDepth) - 1;
  }
  return image;
}

}  // namespace mosaiku::testing_support

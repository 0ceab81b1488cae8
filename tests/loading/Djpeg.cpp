#include "Djpeg.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace mosaiku::testing_support {
namespace {

namespace fs = std::filesystem;

// A file in the temporary folder that goes away with the object.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::span<const std::uint8_t> bytes) {
    static int counter = 0;
    path_ = fs::temp_directory_path() / ("mosaiku-djpeg-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter++) + ".jpg");
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  ~TemporaryFile() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct PipeCloser {
  void operator()(std::FILE* pipe) const { ::pclose(pipe); }
};

}  // namespace

RgbImage DecodeWithDjpeg(std::span<const std::uint8_t> jpeg, const std::string& options) {
  const std::string djpeg = MOSAIKU_DJPEG;
  if (djpeg.empty() || !fs::exists(djpeg)) {
    throw std::runtime_error(
        "djpeg was not found at configure time; install libjpeg-turbo-progs "
        "(scripts/install-deps.sh test) and configure again");
  }
  const TemporaryFile input(jpeg);
  // Our paths hold no quotes; djpeg's warnings on damaged files stay out of the output.
  const std::string command =
      "'" + djpeg + "' " + options + " -pnm '" + input.path().string() + "' 2>/dev/null";
  std::unique_ptr<std::FILE, PipeCloser> pipe(::popen(command.c_str(), "r"));
  if (!pipe) {
    throw std::runtime_error("cannot run " + command);
  }
  std::vector<std::uint8_t> output;
  char block[65536];
  std::size_t count = 0;
  while ((count = std::fread(block, 1, sizeof block, pipe.get())) > 0) {
    output.insert(output.end(), block, block + count);
  }
  // djpeg exits with 2 when it only warned, as it does on damaged data.
  const int status = ::pclose(pipe.release());
  if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2)) {
    throw std::runtime_error("djpeg failed: " + command);
  }
  return ParsePnm(output);
}

std::string DjpegOptionsFor(bool greyscale, int displayDepth) {
  if (greyscale) {
    return "-dct float -colors 236 -onepass -dither fs";
  }
  if (displayDepth <= 8) {
    return "-dct float -colors 236 -dither fs";
  }
  return "-dct float";
}

}  // namespace mosaiku::testing_support

// Every way a load can fail, with the exact text the user is shown.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
// jerror.h needs jpeglib.h's types; both need FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "JpegFixtures.h"
#include "UnprivilegedTestRow.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku {
namespace {

namespace fs = std::filesystem;
using testing_support::JpegFixture;
using testing_support::JpegLayout;
using testing_support::LayoutOf;
using testing_support::MakeJpeg;
using testing_support::WithTwelveBitSamples;

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// caller uses the path.
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Works on its own copy. A size beyond the end would append zeros and not cut, so callers must
// pass one within the data.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// The path is quoted as given, so callers pass the full path they expect the user to see.
std::string OpenError(const fs::path& path, const std::string& reason) {
  return "Cannot open file \"" + path.string() + "\". " + reason;
}

// One row of the table. Both steps are functions because the folder, and so the path in the
// message, is known only once the test runs.
struct FailureCase {
  std::string name;
  // Makes the file in `folder` and returns the path to load.
  std::function<fs::path(const fs::path& folder)> make;
  // The message for that path.
  std::function<std::string(const fs::path& path)> message;
  // Set where the failure comes from file permissions, which do not stop root.
  bool needsPermissions = false;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

fs::path Written(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  WriteFile(path, bytes);
  return path;
}

// The message is captured by value because the returned function outlives this parameter. The path
// is ignored, as JPEG errors do not mention it.
std::function<std::string(const fs::path&)> Fixed(std::string message) {
  return [message](const fs::path&) { return message; };
}

// Takes the number from the jerror.h this test is built with, while rows that spell out their text
// pin the number itself.
std::function<std::string(const fs::path&)> JpegError(int code) {
  return Fixed("JPEG error #" + std::to_string(code));
}

// A made colour JPEG cut `offset` bytes past a landmark of its header.
std::function<fs::path(const fs::path&)> CutInHeader(std::size_t JpegLayout::*landmark,
                                                     std::size_t offset) {
  // The offset counts from the 0xFF of the marker. Four bytes into the frame header keeps the
  // marker and length only: the padding then gives a component count of 0xD9, or 217, which does
  // not fit the declared length, hence JERR_BAD_LENGTH.
  return [landmark, offset](const fs::path& folder) {
    const std::vector<std::uint8_t> jpeg = MakeJpeg({});
    return Written(folder / "cut.jpg", Cut(jpeg, LayoutOf(jpeg).*landmark + offset));
  };
}

// The table is built on the first call and kept for the whole run. Its functions only describe the
// files; nothing is created until a test calls make.
const std::vector<FailureCase>& FailureCases() {
  // Codes are those of libjpeg-turbo 2.1.5: JERR_NO_SOI 53, JERR_INPUT_EMPTY 42,
  // JERR_BAD_PRECISION 15, JERR_SOF_NO_SOS 59, JERR_CONVERSION_NOTIMPL 27.
  static const std::vector<FailureCase> cases = {
      {"MissingFile", [](const fs::path& folder) { return folder / "missing.jpg"; },
       [](const fs::path& path) { return OpenError(path, "No such file or directory"); }},
      {"Folder",
       [](const fs::path& folder) {
         fs::create_directory(folder / "photos.jpg");
         return folder / "photos.jpg";
       },
       [](const fs::path& path) { return OpenError(path, "Is a directory"); }},
      {"NoReadPermission",
       [](const fs::path& folder) {
         const fs::path path = Written(folder / "locked.jpg", MakeJpeg({}));
         // Permissions go only after the file is written, and TearDown gives them back.
         fs::permissions(path, fs::perms::none);
         return path;
       },
       [](const fs::path& path) { return OpenError(path, "Permission denied"); }, true},
      {"Fifo",
       [](const fs::path& folder) {
         // Nothing ever writes to this pipe, so a loader that opened it in the ordinary blocking
         // way would wait for ever instead of failing.
         const fs::path path = folder / "pipe.jpg";
         ::mkfifo(path.c_str(), 0600);
         return path;
       },
       [](const fs::path& path) { return OpenError(path, "Not a regular file"); }},
      {"EndlessDevice", [](const fs::path&) { return fs::path("/dev/zero"); },
       [](const fs::path& path) { return OpenError(path, "Not a regular file"); }},
      {"TextNamedJpg",
       [](const fs::path& folder) {
         // The text does not start with the 0xFF 0xD8 of a JPEG, so the name alone must not make
         // it one.
         const std::string text = "This is not a picture.\n";
         return Written(folder / "notes.jpg", {text.begin(), text.end()});
       },
       Fixed("JPEG error #53")},
      {"EmptyFile", [](const fs::path& folder) { return Written(folder / "empty.jpg", {}); },
       Fixed("JPEG error #42")},
      {"HeaderCutShort",
       [](const fs::path& folder) { return Written(folder / "short.jpg", Cut(MakeJpeg({}), 200)); },
       Fixed("JPEG error #59")},
      // libjpeg pads a short file with an end marker, so a cut inside a
      // segment reads 0xFF 0xD9 as that segment's fields: the error is the
      // damaged field's own.
      {"CutAfterTheFirstByte",
       [](const fs::path& folder) { return Written(folder / "cut.jpg", Cut(MakeJpeg({}), 1)); },
       JpegError(JERR_NO_SOI)},
      {"CutInsideAQuantisationTable", CutInHeader(&JpegLayout::firstQuantTable, 10),
       JpegError(JERR_NO_IMAGE)},
      {"CutInsideTheFrameHeader", CutInHeader(&JpegLayout::frameHeader, 4),
       JpegError(JERR_BAD_LENGTH)},
      {"CutInsideAHuffmanTable", CutInHeader(&JpegLayout::firstHuffmanTable, 10),
       JpegError(JERR_BAD_HUFF_TABLE)},
      {"CutInsideTheScanHeader", CutInHeader(&JpegLayout::scanHeader, 6),
       JpegError(JERR_BAD_COMPONENT_ID)},
      {"TwelveBitColour",
       [](const fs::path& folder) {
         // Only the declared precision changes; the coded data stays that of an eight-bit picture.
         return Written(folder / "twelve.jpg", WithTwelveBitSamples(MakeJpeg({})));
       },
       Fixed("JPEG error #15")},
      {"TwelveBitGrey",
       [](const fs::path& folder) {
         return Written(folder / "twelve-grey.jpg",
                        WithTwelveBitSamples(MakeJpeg({.name = "TwelveGrey",
                                                       .stored = JpegFixture::Stored::Grey,
                                                       .lumaH = 1,
                                                       .lumaV = 1})));
       },
       Fixed("JPEG error #15")},
      {"TwoComponents",
       [](const fs::path& folder) {
         // Two components are stored in an unknown colour space, for which libjpeg has no
         // conversion to RGB.
         return Written(folder / "two.jpg", MakeJpeg({.name = "Two",
                                                      .stored = JpegFixture::Stored::TwoComponents,
                                                      .lumaH = 1,
                                                      .lumaV = 1}));
       },
       Fixed("JPEG error #27")},
  };
  return cases;
}

class LoadFailure : public testing::TestWithParam<FailureCase> {
 protected:
  void SetUp() override {
    // The process id and row name keep tests that run at the same time out of each other's
    // folders. Remains of an earlier run with the same id are removed first.
    folder_ = fs::temp_directory_path() /
              ("mosaiku-loading-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    // Most rows have no locked.jpg, so this call usually fails. The error code overloads keep
    // that, and a failed removal, from throwing out of the teardown.
    fs::permissions(folder_ / "locked.jpg", fs::perms::owner_all, ignored);
    fs::remove_all(folder_, ignored);
  }

  fs::path folder_;
};

TEST_P(LoadFailure, GivesItsExactMessage) {
  const FailureCase& c = GetParam();
  // Root reads any file: there the row runs again as the unprivileged user.
  if (c.needsPermissions && testing_support::PermissionsStopNothing()) {
    // Returning afterwards matters: carrying on here as root would load the locked file and report
    // a false failure.
    testing_support::RunThisTestUnprivileged();
    return;
  }
  const fs::path path = c.make(folder_);

  try {
    LoadJpegFile(path, 24);
    // Reached only when the load did not throw. An exception of another type is not caught below,
    // and GoogleTest then fails the test.
    FAIL() << "loading " << path << " succeeded";
  } catch (const Error& error) {
    // The text is compared in full, with the path that make returned, so any change of wording
    // shows up here.
    EXPECT_EQ(std::string(error.what()), c.message(path));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFailure, testing::ValuesIn(FailureCases()),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                           return info.param.name;
                         });

TEST(LoadPath, ARelativePathIsReportedInFull) {
  // No file of this name is created. The process id makes it unlikely that one exists in the
  // working directory.
  const fs::path name = "mosaiku-surely-missing-" + std::to_string(::getpid()) + ".jpg";
  try {
    LoadJpegFile(name, 24);
    FAIL();
  } catch (const Error& error) {
    // The loader was given a bare name, yet the message must hold it joined to the current
    // directory.
    EXPECT_EQ(std::string(error.what()),
              OpenError(fs::current_path() / name, "No such file or directory"));
  }
}

}  // namespace
}  // namespace mosaiku

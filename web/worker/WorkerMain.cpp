// The page's worker: carries out the orders web/page/work.js hands it, one at
// a time, on the worker's own thread, so that the page stays live. It posts
// the share done as the work goes, the page an export writes in blocks as it
// is written (WorkerStreams.js), and the outcome's bytes at the end.
#include <emscripten.h>

#include <chrono>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

#include "WorkMessages.h"
#include "mosaiku/form/WorkOrder.h"

namespace {

using namespace mosaiku;

// Defined in WorkerStreams.js.
extern "C" {
void mosaiku_post_progress(double share);
void mosaiku_post_outcome(const char* bytes, std::size_t size);
void mosaiku_stream_file(const char* path);
void mosaiku_end_stream(const char* path);
}

web::HeldPicture gHeld;

// The share done, posted at most every 50 ms and at every whole percent
// between: a page of millions of rows would otherwise post millions of times.
class ProgressPoster {
 public:
  void Update(double share) {
    const auto now = std::chrono::steady_clock::now();
    if (share - posted_ < 0.01 && now - postedAt_ < std::chrono::milliseconds(50)) {
      return;
    }
    posted_ = share;
    postedAt_ = now;
    mosaiku_post_progress(share);
  }

 private:
  double posted_ = 0;
  std::chrono::steady_clock::time_point postedAt_{};
};

void PostOutcome(const form::WorkOutcome& outcome) {
  const std::string bytes = web::OutcomeBytes(outcome);
  mosaiku_post_outcome(bytes.data(), bytes.size());
}

void PostFailure(const std::string& message) {
  form::WorkOutcome failed;
  failed.status = form::WorkOutcome::Status::Failed;
  failed.failure = message;
  PostOutcome(failed);
}

// The file a load order names, put where the order says, for the load to read
// as it reads any file; removed afterwards, as the worker keeps no files.
class ReceivedFile {
 public:
  ReceivedFile(const std::filesystem::path& path, const std::string& bytes) : path_(path) {
    std::error_code ignored;
    if (path.has_parent_path()) {
      std::filesystem::create_directories(path.parent_path(), ignored);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~ReceivedFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ReceivedFile(const ReceivedFile&) = delete;
  ReceivedFile& operator=(const ReceivedFile&) = delete;

 private:
  std::filesystem::path path_;
};

// Where an export writes its page: a device under the page's name whose
// writes go to the page in blocks, so the page is never held in the worker.
class StreamedPage {
 public:
  explicit StreamedPage(const std::filesystem::path& path) : path_(path.string()) {
    std::error_code ignored;
    if (path.has_parent_path()) {
      std::filesystem::create_directories(path.parent_path(), ignored);
    }
    std::filesystem::remove(path, ignored);
    mosaiku_stream_file(path_.c_str());
  }
  ~StreamedPage() { mosaiku_end_stream(path_.c_str()); }
  StreamedPage(const StreamedPage&) = delete;
  StreamedPage& operator=(const StreamedPage&) = delete;

 private:
  std::string path_;
};

void CarryOutOrder(const web::ReceivedOrder& received) {
  std::optional<ReceivedFile> file;
  if (received.fileBytes) {
    file.emplace(std::get<form::LoadOrder>(received.order).source.path, *received.fileBytes);
  }
  std::optional<StreamedPage> page;
  if (const auto* exported = std::get_if<form::ExportOrder>(&received.order)) {
    page.emplace(exported->path);
  }
  ProgressPoster poster;
  form::WorkProgress progress;
  progress.rowsDone = [&](int) { poster.Update(progress.ShareDone()); };
  const form::WorkOutcome outcome = form::CarryOut(received.order, progress);
  page.reset();  // the last block goes before the outcome
  PostOutcome(outcome);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void mosaiku_worker_carry_out(const char* bytes, std::size_t size) {
  web::ReceivedOrder received;
  try {
    received = web::OrderFromBytes({bytes, size}, gHeld);
  } catch (const std::exception& error) {
    PostFailure(error.what());
    return;
  }
  try {
    CarryOutOrder(received);
  } catch (const std::exception& error) {
    PostFailure(error.what());  // CarryOut never throws; what surrounds it may
  }
}

EMSCRIPTEN_KEEPALIVE void mosaiku_worker_hold(const char* bytes, std::size_t size) {
  try {
    web::HoldPicture({bytes, size}, gHeld);
  } catch (const std::exception&) {
    gHeld = {};  // an order for it then fails with its message
  }
}
}

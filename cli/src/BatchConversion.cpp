#include "mosaiku/cli/BatchConversion.h"

#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

#include "mosaiku/cli/BatchReport.h"
#include "mosaiku/cli/Conversion.h"
#include "mosaiku/cli/JobPool.h"
#include "mosaiku/cli/MemoryBudget.h"
#include "mosaiku/core/Error.h"
#include "mosaiku/core/PathText.h"
#include "mosaiku/core/ThreadsAvailable.h"
#include "mosaiku/loading/JpegLoader.h"

namespace mosaiku::cli {
namespace {

int JobsAtATime(const ConvertRequest& request) {
  if (!kThreadsAvailable) {
    return 1;  // the budget is not shared among jobs that run in turn
  }
  if (request.jobs > 0) {
    return request.jobs;
  }
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void MakeOutputFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path path = PathOfText(folder);
  std::filesystem::create_directories(path, error);
  if (error) {
    throw Error("Cannot create folder \"" + std::filesystem::absolute(path).string() + "\". " +
                SystemMessage(error.value()));
  }
}

// A notice without the program's name, which the report puts before the
// photo's name.
std::string WithoutProgramName(const std::string& notice) {
  const std::size_t prefix = kProgramName.size() + 2;
  return notice.size() > prefix ? notice.substr(prefix) : std::string();
}

class PhotoRun {
 public:
  PhotoRun(const ConvertRequest& request, MemoryBudget& budget, BatchReport& report)
      : request_(request), budget_(budget), report_(report) {}

  // Catches every error of the photo at its edge: the others go on.
  void operator()(const PhotoJob& job) {
    try {
      Convert(job);
      report_.Written();
    } catch (...) {
      report_.Failed(job.input, ErrorMessageOf(std::current_exception()));
    }
  }

 private:
  void Convert(const PhotoJob& job) {
    const PageStart pageStart = [this, &job](int width, int height,
                                             const TableSettings& table) -> RowProgress {
      if (!request_.quiet) {
        for (const std::string& notice : PageNotices(request_, width, height, table)) {
          report_.Notice(job.input, WithoutProgramName(notice));
        }
      }
      return {};
    };
    const WrittenPage written = LoadWithinBudget(job, pageStart);
    if (!request_.quiet) {
      for (const std::string& notice : WrittenPageNotices(request_, written)) {
        report_.Notice(job.input, WithoutProgramName(notice));
      }
    }
  }

  WrittenPage LoadWithinBudget(const PhotoJob& job, const PageStart& pageStart) {
    try {
      const MemoryBudget::Grant share = budget_.TakeShare();
      return LoadAndWrite(request_, job, share.Bytes(), pageStart);
    } catch (const NotEnoughMemory&) {
      return ConvertAlone(job, pageStart);
    } catch (const std::bad_alloc&) {
      // Memory refused before the picture's size was known: the photos in
      // flight may hold it.
      return ConvertAlone(job, pageStart);
    }
  }

  // Called while the photo's refusal is handled, which it throws again when
  // the photo already had the whole budget. Nothing was written yet: the
  // picture is refused before its page begins.
  WrittenPage ConvertAlone(const PhotoJob& job, const PageStart& pageStart) {
    if (budget_.ShareBytes() >= budget_.TotalBytes()) {
      throw;
    }
    const MemoryBudget::Grant whole = budget_.TakeWhole();
    return LoadAndWrite(request_, job, whole.Bytes(), pageStart);
  }

  const ConvertRequest& request_;
  MemoryBudget& budget_;
  BatchReport& report_;
};

}  // namespace

int ConvertBatch(const ConvertRequest& request, const std::vector<PhotoJob>& jobs,
                 std::ostream& errors, bool showProgress, std::size_t memoryBudget) {
  try {
    MakeOutputFolder(request.outputDir);
  } catch (const Error& error) {
    errors << ErrorLine(error.what());
    return kExitFailed;
  }
  const int threads = JobsAtATime(request);
  MemoryBudget budget(memoryBudget, threads);
  BatchReport report(errors, jobs.size(), showProgress);
  PhotoRun run(request, budget, report);
  RunJobs(jobs.size(), threads, [&](std::size_t at) { run(jobs[at]); });
  return report.AnyFailed() ? kExitFailed : kExitWritten;
}

}  // namespace mosaiku::cli

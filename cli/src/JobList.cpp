/*
 * Turns the inputs of a request into one job per photo, and refuses the request when two pages
 * would share a file or an output would replace an input. MakeJobs rejects equal page paths while
 * it builds the list, then puts the finished list through three checks: page names, names
 * differing in case, and files on disk.
 */
#include "mosaiku/cli/JobList.h"

#include <filesystem>
#include <map>

#include "PageNameRules.h"
#include "mosaiku/core/FileIdentity.h"
#include "mosaiku/core/PathText.h"

namespace mosaiku::cli {
namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A page the system would not write under its name (CON.html on Windows).
std::optional<UsageError> PageWithAReservedName(const std::vector<PhotoJob>& jobs) {
  for (const PhotoJob& job : jobs) {
    if (const std::optional<std::string> problem =
            PageNameProblem(PathOfText(job.page).filename().string())) {
      return UsageError{Quoted(job.input) + " would be written to " + Quoted(job.page) + ". " +
                        *problem};
    }
  }
  return std::nullopt;
}

// Two pages whose names differ only in case are one file where the folder
// ignores case (every folder on Windows; FAT and casefolded folders on Linux).
// The folder is asked only once such names turn up.
std::optional<UsageError> PagesOneNameApart(const std::vector<PhotoJob>& jobs,
                                            const std::string& folder) {
  // The folded file name is key enough, as MakeJobs puts every page in one folder. The pointers
  // hold because the list does not change during the loop.
  std::map<std::string, const PhotoJob*> jobOfName;
  std::optional<bool> ignoresCase;
  for (const PhotoJob& job : jobs) {
    const auto [seen, isNew] =
        jobOfName.emplace(CaseFolded(PathOfText(job.page).filename().string()), &job);
    if (isNew) {
      continue;
    }
    // Kept after the first clash, so one call probes the folder at most once.
    if (!ignoresCase) {
      ignoresCase = FolderIgnoresCase(PathOfText(folder));
    }
    if (*ignoresCase) {
      const PhotoJob& first = *seen->second;
      return UsageError{Quoted(first.input) + " and " + Quoted(job.input) +
                        " would both be written to " + Quoted(first.page) +
                        ": the folder ignores case, so " + Quoted(job.page) + " is the same name"};
    }
  }
  return std::nullopt;
}

}  // namespace

// Only the last extension goes: a.b.jpg gives a.b.html, while a.jpg and a.png both give a.html and
// clash in MakeJobs.
std::string PageNameOf(const std::string& input) {
  return PathOfText(input).stem().string() + ".html";
}

std::variant<std::vector<PhotoJob>, UsageError> MakeJobs(const ConvertRequest& request) {
  std::vector<PhotoJob> jobs;
  std::map<std::string, const std::string*> inputOfPage;
  for (const std::string& input : request.inputs) {
    const std::string page =
        (PathOfText(request.outputDir) / PathOfText(PageNameOf(input))).string();
    const auto [seen, isNew] = inputOfPage.emplace(page, &input);
    if (!isNew) {
      return UsageError{"\"" + *seen->second + "\" and \"" + input +
                        "\" would both be written to \"" + page + "\""};
    }
    std::string preview;
    if (request.previews) {
      preview = PathOfText(page).replace_extension(".png").string();
    }
    jobs.push_back({input, page, preview});
  }
  // The braces run all three checks before the loop starts, so their order settles only which
  // error is reported.
  for (std::optional<UsageError> error :
       {PageWithAReservedName(jobs), PagesOneNameApart(jobs, request.outputDir),
        PageOverAnInput(jobs)}) {
    if (error) {
      return *error;
    }
  }
  return jobs;
}

// Compares file identities, not path text, so another spelling of an input's path is still found.
// Every input is collected first, because a page may land on the input of a later job.
std::optional<UsageError> PageOverAnInput(const std::vector<PhotoJob>& jobs) {
  std::vector<std::optional<FileIdentity>> inputs;
  std::map<FileIdentity, const std::string*> inputOfFile;
  for (const PhotoJob& job : jobs) {
    inputs.push_back(IdentityOf(PathOfText(job.input)));
    if (inputs.back()) {
      inputOfFile.emplace(*inputs.back(), &job.input);
    }
  }
  for (std::size_t at = 0; at < jobs.size(); ++at) {
    const PhotoJob& job = jobs[at];
    for (const auto& [output, kind] : {std::pair{&job.page, "page"}, {&job.preview, "preview"}}) {
      // An empty preview means none was asked for. An output without an identity cannot match an
      // input.
      const std::optional<FileIdentity> written =
          output->empty() || *output == "-" ? std::nullopt : IdentityOf(PathOfText(*output));
      if (!written || !inputOfFile.contains(*written)) {
        continue;
      }
      // Compared with this job's own input first, since the map keeps only the first of several
      // inputs that are one file. Input a.html with its own folder as output folder ends here: its
      // page is a.html again.
      if (written == inputs[at]) {
        return UsageError{Quoted(job.input) + " would be written over by its own " + kind + " " +
                          Quoted(*output)};
      }
      return UsageError{Quoted(*inputOfFile.at(*written)) + " would be written over by the " +
                        kind + " of " + Quoted(job.input) + ", " + Quoted(*output)};
    }
  }
  return std::nullopt;
}

}  // namespace mosaiku::cli

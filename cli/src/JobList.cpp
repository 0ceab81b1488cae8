/*
 * Gives each input of a batch its page and, if asked for, its preview, and refuses lists whose
 * outputs would clash. MakeJobs catches two inputs that lead to one page name, then hands the jobs
 * to PageOverAnInput, which compares files by identity, so that another spelling of a path is
 * still caught. Both stop at the first clash and return it as a UsageError.
 */
#include "mosaiku/cli/JobList.h"

#include <filesystem>
#include <map>

#include "mosaiku/core/FileIdentity.h"
#include "mosaiku/core/PathText.h"

namespace mosaiku::cli {
namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

// Drops the folder and the last extension only: "trip/cat.tar.gz" gives "cat.tar.html".
std::string PageNameOf(const std::string& input) {
  return PathOfText(input).stem().string() + ".html";
}

std::variant<std::vector<PhotoJob>, UsageError> MakeJobs(const ConvertRequest& request) {
  std::vector<PhotoJob> jobs;
  std::map<std::string, const std::string*> inputOfPage;
  for (const std::string& input : request.inputs) {
    const std::string page =
        (PathOfText(request.outputDir) / PathOfText(PageNameOf(input))).string();
    // emplace keeps the entry already there, so on a clash `seen` holds the earlier input:
    // "a/cat.jpg" and "b/cat.png" both want "cat.html".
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
  if (std::optional<UsageError> error = PageOverAnInput(jobs)) {
    return *error;
  }
  return jobs;
}

std::optional<UsageError> PageOverAnInput(const std::vector<PhotoJob>& jobs) {
  std::vector<std::optional<FileIdentity>> inputs;
  std::map<FileIdentity, const std::string*> inputOfFile;
  // Every input is identified before an output is checked, as a page may fall on the input of a
  // later job.
  for (const PhotoJob& job : jobs) {
    inputs.push_back(IdentityOf(PathOfText(job.input)));
    if (inputs.back()) {
      inputOfFile.emplace(*inputs.back(), &job.input);
    }
  }
  for (std::size_t at = 0; at < jobs.size(); ++at) {
    const PhotoJob& job = jobs[at];
    for (const auto& [output, kind] : {std::pair{&job.page, "page"}, {&job.preview, "preview"}}) {
      const std::optional<FileIdentity> written =
          output->empty() || *output == "-" ? std::nullopt : IdentityOf(PathOfText(*output));
      if (!written || !inputOfFile.contains(*written)) {
        continue;
      }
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

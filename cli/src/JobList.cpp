#include "mosaiku/cli/JobList.h"

#include <filesystem>
#include <map>

namespace mosaiku::cli {

std::string PageNameOf(const std::string& input) {
  return std::filesystem::path(input).stem().string() + ".html";
}

std::variant<std::vector<PhotoJob>, UsageError> MakeJobs(const ConvertRequest& request) {
  std::vector<PhotoJob> jobs;
  std::map<std::string, const std::string*> inputOfPage;
  for (const std::string& input : request.inputs) {
    const std::string page =
        (std::filesystem::path(request.outputDir) / PageNameOf(input)).string();
    const auto [seen, isNew] = inputOfPage.emplace(page, &input);
    if (!isNew) {
      return UsageError{"\"" + *seen->second + "\" and \"" + input +
                        "\" would both be written to \"" + page + "\""};
    }
    std::string preview;
    if (request.previews) {
      preview = std::filesystem::path(page).replace_extension(".png").string();
    }
    jobs.push_back({input, page, preview});
  }
  return jobs;
}

}  // namespace mosaiku::cli

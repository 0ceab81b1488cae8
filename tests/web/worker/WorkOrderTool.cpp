// The page's side of the worker's messages, for the worker's tests and bench
// under node (tests/web/worker/, bench/web/): makes orders' bytes as the
// page's module makes them and reads outcomes' bytes back.
//   work-order load [--keep-transparent] (<picture> <order>)...
//       load orders of files
//   work-order export SETTINGS <path> (<load outcome> <order>)...
//       export orders of loaded pictures, each picture whole
//   work-order exports <load outcome> SETTINGS <path> <order>...
//       the same export order, the first with the picture whole, the others naming it
//   where SETTINGS is <cell size> <spacing> <padding> <tolerance, or - for today's page>
//   work-order show <outcome>
//       the outcome as one line of JSON
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <variant>

#include "WorkMessages.h"

namespace {

using namespace mosaiku;

std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw std::runtime_error("cannot read " + path);
  }
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::shared_ptr<const Picture> LoadedPicture(const std::string& outcomePath) {
  return std::get<std::shared_ptr<const Picture>>(web::OutcomeFromBytes(Read(outcomePath)).result);
}

std::string Json(const form::WorkOutcome& outcome) {
  static const char* const kStatus[] = {"done", "cancelled", "failed"};
  std::string json = std::string("{\"status\":\"") + kStatus[int(outcome.status)] +
                     "\",\"failure\":\"" + outcome.failure + "\"";
  if (const auto* facts = std::get_if<PageFacts>(&outcome.result)) {
    json +=
        ",\"cells\":" + std::to_string(facts->cells) + ",\"bytes\":" + std::to_string(facts->bytes);
  }
  if (const auto* picture = std::get_if<std::shared_ptr<const Picture>>(&outcome.result)) {
    json += ",\"width\":" + std::to_string((*picture)->Width()) +
            ",\"height\":" + std::to_string((*picture)->Height());
  }
  if (const auto* cells = std::get_if<std::shared_ptr<const LightPageCells>>(&outcome.result)) {
    json += ",\"cells\":" + std::to_string((*cells)->Count().cells) +
            ",\"bytes\":" + std::to_string((*cells)->Count().bytes);
  }
  return json + "}";
}

}  // namespace

// The export order of `settings` (cell size, spacing, padding, tolerance or -).
form::ExportOrder ExportOf(char** settings, std::shared_ptr<const Picture> picture,
                           const std::string& path) {
  form::ExportOrder page;
  page.picture = std::move(picture);
  page.settings = {.CellSize = std::atoi(settings[0]),
                   .Spacing = std::atoi(settings[1]),
                   .Padding = std::atoi(settings[2])};
  if (std::string(settings[3]) != "-") {
    page.lightTolerance = std::atof(settings[3]);
  }
  page.path = path;
  return page;
}

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    web::SentPictures sent;
    if (command == "load" && argc >= 4) {
      int at = 2;
      form::LoadOrder load;
      if (std::string(argv[at]) == "--keep-transparent") {
        load.transparency.keepTransparent = true;
        ++at;
      }
      for (; at + 1 < argc; at += 2) {
        load.source.path = argv[at];
        Write(argv[at + 1], web::OrderBytes(load, sent));
      }
    } else if (command == "export" && argc >= 9 && (argc - 7) % 2 == 0) {
      for (int at = 7; at + 1 < argc; at += 2) {
        const form::ExportOrder page = ExportOf(argv + 2, LoadedPicture(argv[at]), argv[6]);
        Write(argv[at + 1], web::OrderBytes(page, sent));
      }
    } else if (command == "exports" && argc >= 10) {
      const form::ExportOrder page = ExportOf(argv + 3, LoadedPicture(argv[2]), argv[7]);
      for (int order = 8; order < argc; ++order) {
        Write(argv[order], web::OrderBytes(page, sent));
      }
    } else if (command == "show" && argc == 3) {
      std::cout << Json(web::OutcomeFromBytes(Read(argv[2]))) << "\n";
    } else {
      std::cerr << "work-order: unknown command\n";
      return 2;
    }
  } catch (const std::exception& error) {
    std::cerr << "work-order: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

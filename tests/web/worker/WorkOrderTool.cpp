// The page's side of the worker's messages, for the worker's test under node
// (tests/web/worker/WorkerTest.js): makes orders' bytes as the page's module
// makes them and reads outcomes' bytes back.
//   work-order load <picture> <order>          a load order of a file
//   work-order export <load outcome> <cell size> <spacing> <padding> <tolerance or -> <path>
//   <order>
//                                              an export order of the loaded picture
//   work-order light <load outcome> <cell size> <tolerance> <order>
//                                              a light page order, then an export order
//                                              of the same picture, named by its id
//   work-order show <outcome>                  the outcome as one line of JSON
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
  form::WorkOutcome outcome = web::OutcomeFromBytes(Read(outcomePath));
  return std::make_shared<const Picture>(std::move(std::get<Picture>(outcome.result)));
}

std::string Json(const form::WorkOutcome& outcome) {
  static const char* const kStatus[] = {"done", "cancelled", "failed"};
  std::string json = std::string("{\"status\":\"") + kStatus[int(outcome.status)] +
                     "\",\"failure\":\"" + outcome.failure + "\"";
  if (const auto* facts = std::get_if<PageFacts>(&outcome.result)) {
    json +=
        ",\"cells\":" + std::to_string(facts->cells) + ",\"bytes\":" + std::to_string(facts->bytes);
  }
  if (const auto* picture = std::get_if<Picture>(&outcome.result)) {
    json += ",\"width\":" + std::to_string(picture->Width()) +
            ",\"height\":" + std::to_string(picture->Height());
  }
  if (const auto* cells = std::get_if<std::shared_ptr<const LightPageCells>>(&outcome.result)) {
    json += ",\"cells\":" + std::to_string((*cells)->Count().cells) +
            ",\"bytes\":" + std::to_string((*cells)->Count().bytes);
  }
  return json + "}";
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    web::SentPictures sent;
    if (command == "load" && argc == 4) {
      form::LoadOrder load;
      load.source.path = argv[2];
      Write(argv[3], web::OrderBytes(load, sent));
    } else if (command == "export" && argc == 9) {
      form::ExportOrder page;
      page.picture = LoadedPicture(argv[2]);
      page.settings = {.CellSize = std::atoi(argv[3]),
                       .Spacing = std::atoi(argv[4]),
                       .Padding = std::atoi(argv[5])};
      if (std::string(argv[6]) != "-") {
        page.lightTolerance = std::atof(argv[6]);
      }
      page.path = argv[7];
      Write(argv[8], web::OrderBytes(page, sent));
    } else if (command == "light" && argc == 7) {
      form::LightPageOrder light;
      light.picture = LoadedPicture(argv[2]);
      light.settings.table.CellSize = std::atoi(argv[3]);
      light.settings.Tolerance = std::atof(argv[4]);
      Write(std::string(argv[5]), web::OrderBytes(light, sent));
      form::ExportOrder page{.picture = light.picture,
                             .settings = light.settings.table,
                             .lightTolerance = light.settings.Tolerance,
                             .path = "/pages/Photo.html"};
      Write(std::string(argv[6]), web::OrderBytes(page, sent));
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

/*
 * Gives each form test a temporary folder, a fake view whose pages go below it, and a model bound
 * to that view. The view gets its page folder before the model is built, and the model is gone
 * before the folder is deleted.
 */
#include "FormFixture.h"

#include <random>

#include "JpegFixtures.h"
#include "TestFiles.h"

namespace mosaiku::form::testing {

FormTest::FormTest() {
  // Each case may run as a process of its own, beside the others.
  folder = std::filesystem::temp_directory_path() /
           ("mosaiku-form-test-" + std::to_string(std::random_device{}()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "pages");
  view.pageFolder = folder / "pages";
  model = std::make_unique<FormModel>(view);
}

FormTest::~FormTest() {
  model.reset();
  // With an error code remove_all doesn't throw for a failed deletion, which in a destructor would
  // end the whole run.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

std::filesystem::path FormTest::MakePhoto(const std::string& name, int width, int height) {
  testing_support::JpegFixture fixture;
  fixture.width = width;
  fixture.height = height;
  const std::filesystem::path path = folder / name;
  testing_support::WriteFile(path, testing_support::MakeJpeg(fixture));
  return path;
}

void FormTest::LoadPhoto(const std::filesystem::path& photo) {
  model->LoadChosenFile(photo);
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(model->Loaded());
}

}  // namespace mosaiku::form::testing

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FakeView.h"
#include "mosaiku/form/FormModel.h"

namespace mosaiku::form::testing {

// The name's bytes as the model hands them to its view.
inline std::string Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

// A form over a fake view, with a folder of its own for photos and pages.
class FormTest : public ::testing::Test {
 protected:
  FormTest();
  ~FormTest() override;

  // A JPEG of that size in the folder.
  std::filesystem::path MakePhoto(const std::string& name, int width = 39, int height = 41);
  // The model with the photo loaded as a chosen file.
  void LoadPhoto(const std::filesystem::path& photo);
  // The work the fake holds, as the order it is.
  template <typename Order>
  const Order& HeldOrder(std::size_t index = 0) const {
    return std::get<Order>(view.heldWork.at(index).order);
  }

  std::filesystem::path folder;
  FakeView view;
  std::unique_ptr<FormModel> model;
};

}  // namespace mosaiku::form::testing

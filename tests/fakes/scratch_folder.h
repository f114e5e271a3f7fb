#pragma once
// A test fixture with a scratch folder of its own: made before each test
// from a name pattern of the test's choice ("/tmp/xy4140-NAME-XXXXXX"),
// removed with all it holds after it.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace xy::testing {

class ScratchFolderTest : public ::testing::Test {
 public:
  // `pattern` ends in XXXXXX, as mkdtemp wants it.
  explicit ScratchFolderTest(std::string pattern) : pattern_(std::move(pattern)) {}

  void SetUp() override {
    std::string name = pattern_;
    ASSERT_NE(::mkdtemp(name.data()), nullptr) << name;
    scratch_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(scratch_); }

  // The path of `name` in the folder.
  std::string path(const std::string& name) const { return (scratch_ / name).string(); }
  // Writes `text` to `name` in the folder.
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }

  std::filesystem::path scratch_;

 private:
  std::string pattern_;
};

}  // namespace xy::testing

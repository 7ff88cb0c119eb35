/*
 * Gives a test an empty folder of its own for as long as the object lives, and fails that test
 * when a file cannot be written.
 */
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace sr::test {

ScratchDir::ScratchDir(std::string_view prefix) {
  // Two objects alive in one test need different prefixes: with equal ones the second empties the
  // first's folder.
  std::string name = std::string(prefix) + "_" + std::to_string(::getpid());
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    name += std::string("_") + info->test_suite_name() + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';  // parameterised test names
  dir_ = std::filesystem::temp_directory_path() / name;
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
  std::filesystem::create_directories(dir_);
}

ScratchDir::~ScratchDir() {
  // Taking the error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void ScratchDir::Write(const std::filesystem::path& rel, std::string_view text) const {
  std::filesystem::path p = dir_ / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << text;
  EXPECT_TRUE(out.good()) << "cannot write " << p;
}

}  // namespace sr::test

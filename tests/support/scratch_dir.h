// A fresh folder for one test's files, gone when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sr::test {

class ScratchDir {
 public:
  // Under the system's temporary folder, named after `prefix`, the process and the running
  // test, so parallel runs and earlier crashed runs never share one.
  explicit ScratchDir(std::string_view prefix = "sr_test");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return dir_ / rel; }
  // Writes `text` to `rel` inside, making its folders.
  void Write(const std::filesystem::path& rel, std::string_view text) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace sr::test

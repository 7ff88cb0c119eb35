// The database build tool: the output is written only when every file ran and the
// version row matches.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fs/fs.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

// Gives each test one script that builds a settings table with version 14.5, and one that fails
// because it inserts into a table that does not exist.
class DbBuild : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(fs::WriteFileAtomic(dir / "a.sql",
                                    "CREATE TABLE GameSettings (id INTEGER PRIMARY KEY, idName "
                                    "TEXT, value REAL);"
                                    "INSERT INTO GameSettings (idName, value) VALUES "
                                    "('DatabaseVersion', 14.5);"));
    ASSERT_TRUE(fs::WriteFileAtomic(dir / "bad.sql", "INSERT INTO Nowhere VALUES (1);"));
  }

  // Runs the tool through the shell and returns its exit code, or -1 if it did not exit normally.
  // Its error output is dropped because failures are expected here.
  int Run(const std::string& args) {
    std::string cmd = std::string(SR_DBBUILD) + " " + args + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  test::ScratchDir dir{"sr_dbbuild"};
};

TEST_F(DbBuild, WritesOnlyAWholeMatchingDatabase) {
  auto out = (dir / "db.bytes").string();
  auto a = (dir / "a.sql").string();
  EXPECT_EQ(Run("--version 14.5 --out " + out + " " + a), 0);
  EXPECT_TRUE(std::filesystem::exists(out));
  // The good output is removed first, so the checks at the end prove that none of the three
  // failing runs left a database or a temporary file.
  std::filesystem::remove(out);
  EXPECT_NE(Run("--version 15 --out " + out + " " + a), 0);  // version mismatch
  EXPECT_NE(Run("--version 14.5 --out " + out + " " + a + " " + (dir / "bad.sql").string()), 0);
  EXPECT_NE(Run("--version 14.5 --out " + out + " " + (dir / "missing.sql").string()), 0);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
}

}  // namespace
}  // namespace sr

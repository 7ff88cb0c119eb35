// Files: atomic writes under names no other writer shares, one game per save folder,
// and the one guarded join of names from content onto the asset folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "platform/fs/fs.h"
#include "tests/support/scratch_dir.h"

namespace sr {
namespace {

TEST(Fs, WritersOfOneFileAtOnceLeaveOneWholeContentAndNoTemporaryFile) {
  test::ScratchDir dir("sr_fs");
  const auto file = dir / "prefs.json";
  std::vector<std::thread> writers;
  for (int w = 0; w < 8; ++w) {
    writers.emplace_back([&file, w] {
      // Each writer fills the file with its own letter, 'a' to 'h', so a file mixed from two
      // writers shows up as a second letter.
      const std::string content(20000, static_cast<char>('a' + w));
      for (int i = 0; i < 20; ++i) EXPECT_TRUE(fs::WriteFileAtomic(file, content));
    });
  }
  for (auto& t : writers) t.join();
  const std::string back = *fs::ReadFile(file);
  ASSERT_EQ(back.size(), 20000u);
  EXPECT_EQ(back.find_first_not_of(back[0]), std::string::npos);  // one writer's, whole
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.dir())) {
    (void)e;
    ++files;
  }
  // Only prefs.json may remain; a temporary file left by one of the 160 writes would raise the
  // count.
  EXPECT_EQ(files, 1);
}

TEST(Fs, OneLockPerSaveFolderAndStaleTemporaryFilesGoWithTheFirst) {
  test::ScratchDir dir("sr_fs");
  // Both names contain '.tmp-', so a cleanup that matched on that alone would also delete the
  // second file, which must stay.
  dir.Write("cache.tmp.tmp-a1b2c3d4", "left by a killed writer");
  dir.Write("cache.tmp-wal", "not ours to remove");
  std::string error;
  auto first = fs::SaveFolderLock::Acquire(dir.dir(), error);
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "cache.tmp.tmp-a1b2c3d4"));
  EXPECT_TRUE(std::filesystem::exists(dir / "cache.tmp-wal"));
  // The first lock is still held, by this same process, so the refusal names our own process id.
  auto second = fs::SaveFolderLock::Acquire(dir.dir(), error);
  EXPECT_FALSE(second);
  EXPECT_NE(error.find("is in use by another copy of the game (process " +
                       std::to_string(::getpid()) + ")"),
            std::string::npos)
      << error;
  first.reset();
  EXPECT_TRUE(fs::SaveFolderLock::Acquire(dir.dir(), error));
}

TEST(Fs, NamesFromContentStayBelowTheirFolder) {
  const std::filesystem::path base = "/assets/animators";
  EXPECT_EQ(fs::JoinAssetPath(base, "Person.json"), base / "Person.json");
  EXPECT_EQ(fs::JoinAssetPath(base, "sfx/web.wav"), base / "sfx/web.wav");
  // A '.' or '..' part is refused wherever it stands, even where the path would still end below
  // the base, as 'a/./b' would.
  for (const char* bad :
       {"", "../secret.wav", "a/../../b.wav", "/etc/passwd", "./x.json", "a/./b", "..", "sfx/.."}) {
    EXPECT_FALSE(fs::JoinAssetPath(base, bad)) << bad;
  }
  // The explicit length keeps the zero byte inside the name; taken as a plain C string it would
  // end after 'a'.
  EXPECT_FALSE(fs::JoinAssetPath(base, std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace sr

// What a path names: existence, size, whether a write replaces a file, and the file name inside it.
#include "files/FileFacts.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FileKinds.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

using test::WriteBytes;

class FileFactsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.Made()); }

  std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

  test::TempFolder folder_{"files"};
  test::FileKinds kinds_{folder_.Path().string()};
};

TEST_F(FileFactsTest, ExistsForWhatANameLeadsTo) {
  WriteBytes(PathOf("s.bin"), std::string(1234, '\0'));
  EXPECT_TRUE(FileExists(PathOf("s.bin")));
  EXPECT_TRUE(FileExists(folder_.Path().string()));
  EXPECT_FALSE(FileExists(PathOf("missing")));
}

TEST_F(FileFactsTest, FileSizeOfMeasuresOnlyWhatCanBeRead) {
  WriteBytes(PathOf("f"), std::string(12'345, 'x'));
  EXPECT_EQ(FileSizeOf(PathOf("f")), 12'345.0);
  EXPECT_EQ(FileSizeOf(PathOf("missing")), std::nullopt);
  EXPECT_EQ(FileSizeOf(folder_.Path().string()), std::nullopt);
  // A named pipe without a writer must not hold the caller.
  EXPECT_EQ(FileSizeOf(kinds_.Fifo("pipe")), std::nullopt);
}

// Only what a write would replace counts: a regular file, or a link of any kind, dangling ones too.
TEST_F(FileFactsTest, DestinationExistsForFilesAndEveryLink) {
  WriteBytes(PathOf("file"), "x");
  kinds_.Folder("folder");
  kinds_.Fifo("fifo");
  kinds_.Link("link", PathOf("file"));
  kinds_.DanglingLink("dangling");
  kinds_.Link("loop", PathOf("loop"));
  kinds_.Link("link to folder", PathOf("folder"));
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {PathOf("file"), true},    {PathOf("link"), true},           {PathOf("dangling"), true},
      {PathOf("loop"), true},    {PathOf("link to folder"), true}, {PathOf("missing"), false},
      {PathOf("folder"), false}, {PathOf("fifo"), false},          {"/dev/null", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DestinationExists(c.path), c.exists) << c.path;
}

TEST(FileNameOf, TakesWhatFollowsTheLastSeparatorOfEitherKind) {
  EXPECT_EQ(FileNameOf("hi.bin"), "hi.bin");
  EXPECT_EQ(FileNameOf("/a/b/hi.bin"), "hi.bin");
  EXPECT_EQ(FileNameOf("C:\\a\\hi.bin"), "hi.bin");
  EXPECT_EQ(FileNameOf("a\\b/c"), "c");
  EXPECT_EQ(FileNameOf("dir/"), "");
  EXPECT_EQ(FileNameOf(""), "");
}

TEST(FolderOfTest, FolderPartOfAPath) {
  EXPECT_EQ(FolderOf("a"), ".");
  EXPECT_EQ(FolderOf("/a"), "/");
  EXPECT_EQ(FolderOf("x/y/a"), "x/y");
  EXPECT_EQ(FolderOf("x\\y"), ".");  // a backslash is part of a Linux file name
}

}  // namespace
}  // namespace quarnel

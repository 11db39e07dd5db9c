// Packing a source tree with the build's own script and tool: which files go in, and the same files
// always give the same bytes, whoever owns them and whenever they were touched.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ShellCommand.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WholeFile.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;
using test::Quoted;
using test::ReadBytes;
using test::RunCommand;
using test::TempFolder;
using test::WriteBytes;

const std::string CMake = QUARNEL_CMAKE_COMMAND;

// Runs the packing step as the build does, in a fresh stage folder; the finished zip's path.
std::string Pack(const fs::path& source, const std::vector<std::string>& files, const fs::path& stage) {
  fs::create_directories(stage);
  std::string list;
  for (const auto& f : files) list += f + "\n";
  WriteBytes((stage / "files.txt").string(), list);
  const std::string command = "cd " + Quoted(stage.string()) + " && TZ=UTC " + Quoted(CMake) +
                              " -DSOURCE_DIR=" + Quoted(source.string()) + " -DLIST_FILE=files.txt" +
                              " -DOUTPUT=raw.zip -P " + Quoted(QUARNEL_PACK_SCRIPT) + " && " +
                              Quoted(QUARNEL_PAYLOAD_TOOL) + " raw.zip src.zip PayloadData.cpp 2>&1";
  int status;
  const std::string output = RunCommand(command, status);
  EXPECT_EQ(status, 0) << output;
  return (stage / "src.zip").string();
}

const std::vector<std::string> FixtureFiles = {".ci/run", "CMakeLists.txt", "game/Board.h", "scripts/install-deps"};

void MakeFixture(const fs::path& root) {
  for (const auto& f : FixtureFiles) WriteBytes((root / f).string(), "contents of " + f + "\n");
  fs::permissions(root / ".ci/run", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add);
}

TEST(PackSources, SameFilesGiveTheSameArchiveWhateverTheirTimesAndOwner) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const fs::path one = folder.Path() / "one", two = folder.Path() / "two";
  MakeFixture(one);
  MakeFixture(two);
  int status;
  RunCommand("touch -a -d '2011-02-03 04:05:06' " + Quoted((two / "CMakeLists.txt").string()) +
                 " && touch -m -d '2012-01-01' " + Quoted((two / "game/Board.h").string()),
             status);
  ASSERT_EQ(status, 0);
  if (::geteuid() == 0) {  // another owner too, where the test may give one
    RunCommand("chown -R 4321:4321 " + Quoted(two.string()), status);
    ASSERT_EQ(status, 0);
  }

  const std::string zipOne = Pack(one, FixtureFiles, folder.Path() / "stage1");
  const std::string zipTwo = Pack(two, FixtureFiles, folder.Path() / "stage2");
  // Without the normaliser the two raw archives differ; the finished ones must not.
  EXPECT_NE(ReadBytes((folder.Path() / "stage1/raw.zip").string()),
            ReadBytes((folder.Path() / "stage2/raw.zip").string()));
  EXPECT_EQ(ReadBytes(zipOne), ReadBytes(zipTwo));
  EXPECT_EQ(ReadBytes((folder.Path() / "stage1/PayloadData.cpp").string()),
            ReadBytes((folder.Path() / "stage2/PayloadData.cpp").string()));
}

TEST(PackSources, ArchiveHoldsTheFilesUnderQuarnelWithAFixedDateAndTheirModes) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  MakeFixture(folder.Path() / "src");
  const std::string zip = Pack(folder.Path() / "src", FixtureFiles, folder.Path() / "stage");
  int status;
  const std::string listing = RunCommand("zipinfo -T " + Quoted(zip), status);
  ASSERT_EQ(status, 0) << listing;
  for (const auto& f : FixtureFiles) {
    const std::string mode = f == ".ci/run" ? "-rwxr-xr-x" : "-rw-r--r--";
    const std::size_t at = listing.find(" Quarnel/" + f + "\n");
    ASSERT_NE(at, std::string::npos) << f << " missing from\n" << listing;
    const std::size_t lineStart = listing.rfind('\n', at) + 1;
    const std::string line = listing.substr(lineStart, at - lineStart);
    EXPECT_EQ(line.substr(0, mode.size()), mode) << line;
    EXPECT_NE(line.find("20000101.000000"), std::string::npos) << line;
  }
  const std::string board = RunCommand("unzip -p " + Quoted(zip) + " Quarnel/game/Board.h", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(board, "contents of game/Board.h\n");
}

// Configures a throwaway project that asks the payload module for its file list: the fixed exclusions,
// a build folder inside the tree, and the tree's own .gitignore.
TEST(PackSources, FileListLeavesOutBuildOutputVersionControlAndEditorFiles) {
  TempFolder folder;
  ASSERT_TRUE(folder.Made());
  const fs::path tree = folder.Path() / "tree";
  const std::vector<std::string> kept = {".ci/run",
                                         ".gitignore",
                                         "CMakeLists.txt",
                                         "Makefile",
                                         "README.md",
                                         "cmake/Mod.cmake",
                                         "game/Board.h",
                                         "game/keep.log",  // named by a negation in the .gitignore
                                         "scripts/install-deps",
                                         "tests/settings/settings.cfg"};
  const std::vector<std::string> dropped = {".git/HEAD", ".git/objects/ab/cdef", "build/asan/CMakeCache.txt",
                                            "out/quarnel", "settings.cfg", "compile_commands.json", ".cache/clangd/x",
                                            "game/.Board.h.swp", "game/Board.h~", "game/#Board.h#", "game/.#Board.h",
                                            // named by the tree's own .gitignore
                                            "artifacts/shot.png", "game/run.log", "tests/e2e/deep/out.txt",
                                            "tests/cache/x"};
  // A repository of its own, so that git reads the tree's .gitignore; the files it makes are left as
  // they are (a .git/HEAD of "x" would be no repository at all).
  fs::create_directories(tree);
  int status;
  const std::string init = RunCommand("git init -q " + Quoted(tree.string()) + " 2>&1", status);
  ASSERT_EQ(status, 0) << init;
  for (const auto& f : kept) WriteBytes((tree / f).string(), "x");
  WriteBytes((tree / ".gitignore").string(),
             "# generated\n/artifacts/\n*.log\ntests/**/out.txt\ncache/  \n\n!game/keep.log\n");
  for (const auto& f : dropped) {
    if (!fs::exists(tree / f)) WriteBytes((tree / f).string(), "x");
  }
  WriteBytes((tree / "CMakeLists.txt").string(),
             "cmake_minimum_required(VERSION 3.25)\nproject(T LANGUAGES NONE)\n"
             "include(\"" QUARNEL_PACK_SCRIPT
             "/../QuarnelPayload.cmake\")\n"
             "quarnel_payload_files(files \"${PROJECT_SOURCE_DIR}\" \"${PROJECT_BINARY_DIR}\")\n"
             "list(JOIN files \"\\n\" text)\n"
             "file(WRITE \"${PROJECT_BINARY_DIR}/list.txt\" \"${text}\\n\")\n");
  const std::string output = RunCommand(
      Quoted(CMake) + " -S " + Quoted(tree.string()) + " -B " + Quoted((tree / "out").string()) + " 2>&1", status);
  ASSERT_EQ(status, 0) << output;
  std::string expected;
  for (const auto& f : kept) expected += f + "\n";
  EXPECT_EQ(ReadBytes((tree / "out/list.txt").string()), expected);
}

}  // namespace
}  // namespace quarnel

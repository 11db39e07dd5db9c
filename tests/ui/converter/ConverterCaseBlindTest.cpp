// The window's conversions on a case-blind FUSE mount (fusefat, exfat-fuse), where each spelling of a
// name has an inode number of its own: a destination that is the source in other letters is the
// source, refused before anything is written, whether the person typed it, chose it, or the hex text's
// name line proposed it.
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ConverterWindowFixture.h"
#include "tests/support/FatImage.h"
#include "tests/support/WholeFile.h"

namespace quarnel::test {
namespace {

class ConverterCaseBlindTest : public ConverterWindowTest, public ::testing::WithParamInterface<FatKind> {};

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST_P(ConverterCaseBlindTest, TheSourceInOtherLettersIsRefusedAndKept) {
  const FatImage fat(GetParam());
  if (!fat.Why().empty()) GTEST_SKIP() << fat.Why();
  const std::string hex = Header + "\r\ndata.bin\r\n6869\r\nZZ";
  WriteBytes(fat.PathOf("Src.bin"), "the source bytes");
  WriteBytes(fat.PathOf("DATA.BIN"), hex);

  // to-hex into a destination chosen as src.bin: refused before the overwrite question, which a Yes
  // used to answer by cutting the source.
  ChooseSource(fat.PathOf("Src.bin"));
  ChooseDestination(fat.PathOf("src.bin"));
  TakeTexts();
  form->ConvertToHexBtn->click();
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{"Source and destination are the same file:\n\n" +
                                                  fat.PathOf("src.bin") + "\n\nConversion aborted."});
  EXPECT_EQ(form->ProgressEdit->text().toStdString(), "Process aborted. Destination is the source file.");
  EXPECT_EQ(ReadBytes(fat.PathOf("Src.bin")), "the source bytes");

  // to-bin of DATA.BIN, whose name line proposes data.bin beside it.
  ChooseSource(fat.PathOf("DATA.BIN"));
  EXPECT_EQ(form->DestFileEdit->text().toStdString(), fat.PathOf("data.bin"));
  form->ConvertToBinBtn->click();
  EXPECT_EQ(TakeTexts(), std::vector<std::string>{"Source and destination are the same file:\n\n" +
                                                  fat.PathOf("data.bin") + "\n\nConversion aborted."});
  EXPECT_EQ(form->ProgressEdit->text().toStdString(), "Process aborted. Destination is the source file.");
  EXPECT_EQ(ReadBytes(fat.PathOf("DATA.BIN")), hex);
  EXPECT_EQ(NamesIn(fat.PathOf("")), (std::set<std::string>{"Src.bin", "DATA.BIN"}));
}

INSTANTIATE_TEST_SUITE_P(FileSystems, ConverterCaseBlindTest, ::testing::Values(FatKind::Fat32, FatKind::ExFat),
                         [](const auto& info) { return std::string(FatKindName(info.param)); });

}  // namespace
}  // namespace quarnel::test

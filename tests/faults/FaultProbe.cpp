// One file operation of the program, run on the paths given, for the injected-fault walk: the walk
// starts this program with one system call set to fail and judges what the operation left behind.
//
//   fault_probe to-hex SRC DEST    the converter window's conversion, no question asked
//   fault_probe to-bin SRC DEST
//   fault_probe settings PATH      saves settings that differ from the defaults; the faults end with the
//                                  save, so that what it says reaches standard error
//   fault_probe settings-read PATH reads settings (exit 0: read without a message)
//   fault_probe replace PATH       replaces PATH by the settings save's way with a line of text, and
//                                  names the system's error of a failure
//   fault_probe extract DEST       the extraction window writes a small archive (Qt off-screen)
//
// Exit status: 0 the operation reports success; 1 it reports its own error; 2 a conversion that ran to
// its end but whose count check failed; 64 a wrong command line. What the operation said goes to
// standard error. Faults are armed only when the operation starts, so that start-up is left alone.

#include <dlfcn.h>
#include <unistd.h>
#include <QApplication>
#include <QLineEdit>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/ReplacementFile.h"
#include "hexconv/ConvertBinToHex.h"
#include "hexconv/ConvertHexToBin.h"
#include "platform/Dialogs.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSavePolicy.h"
#include "tests/hexconv/ScriptedHost.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/extract/TExtractSrcForm.h"

namespace quarnel {
namespace {

constexpr int Success = 0;
constexpr int OwnError = 1;
constexpr int CountWrong = 2;
constexpr int Usage = 64;

// quarnel_fault_arm and quarnel_fault_disarm are defined by the fault library when it is preloaded, and
// absent otherwise. They are looked up at run time: a linker may settle a weak reference of the program
// itself to nothing.
void Call(const char* name) {
  if (auto* call = reinterpret_cast<void (*)()>(::dlsym(RTLD_DEFAULT, name))) call();
}
void Arm() { Call("quarnel_fault_arm"); }
void Disarm() { Call("quarnel_fault_disarm"); }

int Conversion(bool toHex, const std::string& source, const std::string& destination) {
  ScriptedHost host;
  Arm();
  const ConversionOutcome outcome = toHex ? ConvertBinToHex(host, source, destination, 25, false)
                                          : ConvertHexToBin(host, source, destination, false);
  for (const std::string& text : host.BoxTexts()) std::fprintf(stderr, "box: %s\n", text.c_str());
  for (const std::string& text : host.standardErrors) std::fprintf(stderr, "error: %s\n", text.c_str());
  std::fprintf(stderr, "progress: %s\n", host.progress.c_str());
  if (outcome == ConversionOutcome::Completed) return Success;
  return outcome == ConversionOutcome::CountNotCorrect ? CountWrong : OwnError;
}

int SaveSettings(const std::string& path) {
  const PlayerConfig players{{PlayerKind::Computer, AIDifficulty::Doofis}, {PlayerKind::Human, AIDifficulty::Laddy}};
  const DisplayOptions display{false, false, true};
  Arm();
  const std::optional<SettingsMessage> message = WriteSettingsFile(path, players, display);
  Disarm();
  if (!message) return Success;
  const bool box = message->kind == SettingsMessage::Kind::ErrorBox;
  std::fprintf(stderr, "%s: %s\n", box ? "box" : "error", message->text.c_str());
  return OwnError;
}

int ReadSettings(const std::string& path) {
  Arm();
  const LoadedSettings loaded = ReadSettingsFile(path, PlayerConfig{}, DisplayOptions{});
  if (!loaded.message) return Success;
  std::fprintf(stderr, "box: %s\n", loaded.message->text.c_str());
  return OwnError;
}

int Replace(const std::string& path) {
  const std::string text = "a replaced file\n";
  ReplacementFile file(SettingsSavePolicy);
  Arm();
  int error = file.Open(path);
  if (error == 0) {
    const bool written = ::write(file.Descriptor(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
    error = written ? file.Commit() : errno;
  }
  if (error == 0) return Success;
  std::fprintf(stderr, "error: %s\n", std::strerror(error));
  return OwnError;
}

// An archive of a few thousand bytes in the payload's own form: 50 digits a line, lines ended by CR.
Payload SmallArchive(std::string& lines) {
  constexpr int Size = 3000;
  static constexpr char Digits[] = "0123456789ABCDEF";
  for (int i = 0; i < Size; ++i) {
    if (i > 0 && i % 25 == 0) lines += '\r';
    const unsigned byte = static_cast<unsigned>(i * 7 + i / 256) & 0xFF;
    lines += Digits[byte >> 4];
    lines += Digits[byte & 15];
  }
  return Payload{lines, Size};
}

int Extract(int argc, char** argv, const std::string& destination) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ScriptedDialogs dialogs;
  DialogsOverride installed{dialogs};
  std::string lines;
  TExtractSrcForm form(SmallArchive(lines));
  form.DestinationField()->setText(QString::fromStdString(destination));
  Arm();
  form.ExtractBtnClick();
  bool done = false;
  for (const std::string& text : dialogs.Texts()) {
    std::fprintf(stderr, "box: %s\n", text.c_str());
    done = done || text == "Done!";
  }
  return done ? Success : OwnError;
}

}  // namespace
}  // namespace quarnel

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && (args[0] == "to-hex" || args[0] == "to-bin")) {
    return quarnel::Conversion(args[0] == "to-hex", args[1], args[2]);
  }
  if (args.size() == 2 && args[0] == "settings") return quarnel::SaveSettings(args[1]);
  if (args.size() == 2 && args[0] == "settings-read") return quarnel::ReadSettings(args[1]);
  if (args.size() == 2 && args[0] == "replace") return quarnel::Replace(args[1]);
  if (args.size() == 2 && args[0] == "extract") return quarnel::Extract(argc, argv, args[1]);
  std::fprintf(stderr,
               "usage: fault_probe to-hex|to-bin SRC DEST | settings PATH | settings-read PATH | replace PATH | "
               "extract DEST\n");
  return quarnel::Usage;
}

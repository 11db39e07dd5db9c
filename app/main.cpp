// The program entry: the command line, the application, its title and icon, the windows in their fixed
// order, the event loop.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>

#include <pwd.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/ArgumentVector.h"
#include "app/AttachExtractSrcForm.h"
#include "app/DisplayCheck.h"
#include "app/EndSignals.h"
#include "app/GameCommandLine.h"
#include "app/SignalledExit.h"
#include "app/SystemDisplayProbes.h"
#include "platform/Dialogs.h"
#include "platform/QtTranslations.h"
#include "ui/converter/TBinToHexForm.h"
#include "ui/main/TQRNForm.h"

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

std::vector<std::string> ArgumentsOf(int argc, char** argv) {
  if (argc < 1) return {};
  return {argv + 1, argv + argc};
}

// Prints text on standard output; false when it did not get there (a full disk, a closed pipe).
bool Print(const std::string& text) { return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0; }

int Answer(quarnel::GameCommandLine::Request request) {
  const std::string text = request == quarnel::GameCommandLine::Request::Help ? quarnel::GameHelpText()
                                                                              : quarnel::GameVersionText();
  if (Print(text)) return EXIT_SUCCESS;
  std::fputs("quarnel: write error\n", stderr);
  return ExitFailure;
}

// $HOME, or the home folder the user database names when HOME is not set.
const char* HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr ? entry->pw_dir : nullptr;
}

// The folders Qt looks for its platform plugins in, as it looks: a folder named on the command line or
// by QT_QPA_PLATFORM_PLUGIN_PATH, those of QT_PLUGIN_PATH, its own, the program's.
std::vector<std::string> PlatformPluginFolders(const std::vector<std::string>& qtArguments, const char* program) {
  std::vector<std::string> folders;
  for (std::size_t i = 0; i + 1 < qtArguments.size(); ++i) {
    if (qtArguments[i] == "-platformpluginpath") folders.push_back(qtArguments[i + 1]);
  }
  if (const char* folder = std::getenv("QT_QPA_PLATFORM_PLUGIN_PATH")) folders.emplace_back(folder);
  if (const char* list = std::getenv("QT_PLUGIN_PATH")) {
    for (const QString& folder : QString::fromLocal8Bit(list).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
      folders.push_back(folder.toStdString() + "/platforms");
    }
  }
  folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
  const std::string path = program != nullptr ? program : "";
  const std::size_t cut = path.find_last_of('/');
  folders.push_back((cut == std::string::npos ? std::string(".") : path.substr(0, cut)) + "/platforms");
  return folders;
}

// The program's icon at every size it is drawn in, for every window that has none of its own.
QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(QLatin1String(quarnel::DesktopId)));
  }
  return icon;
}

// The application and its windows from start to end; the signal that ended the game, or 0.
int RunGame(int& qtArgc, char** qtArgv, const std::string& settingsPath) {
  // Docks and window lists match the windows to the desktop entry by this name.
  QApplication::setDesktopFileName(QLatin1String(quarnel::DesktopId));
  QApplication application(qtArgc, qtArgv);
  // Qt has its own connection now: the check's may go without the server resetting.
  quarnel::CloseXDisplay();
  // Qt's own words (the file dialogs, the buttons of its questions) in the desktop's language; the
  // game's own texts stay as they are.
  quarnel::LoadQtTranslations(application);
  quarnel::SetApplicationTitle("Quarnel");
  QApplication::setWindowIcon(ProgramIcon());
  int endSignal = 0;
  try {
    // The main window first: its closing ends the program.
    quarnel::TQRNForm QRNForm(settingsPath);

    // The side windows come next, hidden, in this order; the main window's menus show them:
    // 1. the hex file converter window (BinToHexForm), shown by Tools;
    quarnel::TBinToHexForm BinToHexForm;
    QRNForm.SetConverterWindow(&BinToHexForm);
    // 2. the source extraction window (ExtractSrcForm), shown by File and asked for its payloadSize.
    quarnel::TExtractSrcForm ExtractSrcForm;
    quarnel::AttachExtractSrcForm(QRNForm, ExtractSrcForm);

    // SIGTERM, SIGHUP and SIGINT end the game as File, Exit does, saving when asked to. Handled from
    // before the window appears: a window on the screen means a signal takes this way.
    quarnel::SignalledExit endSignals([&QRNForm] { QRNForm.Menu().Exit1->trigger(); });
    QRNForm.show();
    QApplication::exec();
    endSignal = endSignals.Received();
  } catch (const std::exception& error) {
    // An error escaping start-up or the event loop ends the program after the standard error box.
    quarnel::ShowStandardError(error.what());
  }
  return endSignal;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that leaves a pipe makes the write fail with EPIPE, reported as every failed write is.
  std::signal(SIGPIPE, SIG_IGN);
  // The whole command line first: a wrong option is a usage error even where Qt could not start.
  const quarnel::GameCommandLine line = quarnel::ParseGameCommandLine(ArgumentsOf(argc, argv));
  switch (line.request) {
    case quarnel::GameCommandLine::Request::Play: break;
    case quarnel::GameCommandLine::Request::Help:
    case quarnel::GameCommandLine::Request::Version: return Answer(line.request);
    case quarnel::GameCommandLine::Request::UsageError:
      if (!line.error.empty()) std::fprintf(stderr, "quarnel: %s\n", line.error.c_str());
      std::fputs("Try 'quarnel --help' for more information.\n", stderr);
      return ExitUsage;
  }
  std::string settingsPath = quarnel::SettingsFileName;
  if (line.xdgConfig) {
    const auto path = quarnel::XdgSettingsPath(std::getenv("XDG_CONFIG_HOME"), HomeFolder());
    if (!path) {
      std::fputs("quarnel: --xdg-config: neither XDG_CONFIG_HOME nor a home folder is known\n", stderr);
      return ExitUsage;
    }
    settingsPath = *path;
  }

  // Qt would abort where no platform it tries can start: one line says what is missing instead.
  const quarnel::DisplayProbes probes = quarnel::SystemDisplayProbes(
      PlatformPluginFolders(line.qtArguments, argc > 0 ? argv[0] : nullptr));
  if (const auto reason = quarnel::UnusableDisplay(line.qtArguments, probes)) {
    std::fprintf(stderr, "quarnel: %s\n", reason->c_str());
    return ExitFailure;
  }

  // Qt gets its own options and no others, spelled as it reads them; it keeps argv for its lifetime.
  quarnel::ArgumentVector qtArguments(argc > 0 && argv[0] != nullptr ? argv[0] : "quarnel", line.qtArguments);
  int qtArgc = qtArguments.Count();

  const int endSignal = RunGame(qtArgc, qtArguments.Argv(), settingsPath);
  // Ended by a signal: by the same signal, now that the exit sequence has run and the windows are gone.
  if (endSignal != 0) quarnel::EndSignals::EndBy(endSignal);
  return 0;
}

#include "settings/SettingsFile.h"

// Placeholder until the reader and writer land: behaves as if no file existed.
namespace quarnel {

LoadedSettings ReadSettingsFile(const std::string&, const PlayerConfig& players,
                                const DisplayOptions& display) {
  return LoadedSettings{players, display, std::nullopt};
}

std::optional<SettingsMessage> WriteSettingsFile(const std::string&, const PlayerConfig&,
                                                 const DisplayOptions&) {
  return SettingsMessage{SettingsMessage::Kind::ErrorBox, "not written"};
}

}  // namespace quarnel

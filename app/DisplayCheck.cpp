// Deciding, before Qt starts, whether an X display can be opened.
#include "app/DisplayCheck.h"

#include <xcb/xcb.h>

#include <string_view>

namespace quarnel {

namespace {

// The value of the last "-name value" pair among Qt's arguments, or nothing.
std::optional<std::string> LastValueOf(const std::vector<std::string>& qtArguments, std::string_view name) {
  std::optional<std::string> value;
  for (std::size_t i = 0; i + 1 < qtArguments.size(); ++i) {
    if (qtArguments[i] == name) value = qtArguments[i + 1];
  }
  return value;
}

std::string ValueOf(EnvironmentLookup environment, const char* name) {
  const char* value = environment(name);
  return value != nullptr ? value : "";
}

// Whether Qt will take its X11 plugin. A platform is named "name" or "name:options"; a list
// ("wayland;xcb") is tried in order, so only a list of xcb alone is sure to end on X11.
bool SureToUseX11(const std::vector<std::string>& qtArguments, EnvironmentLookup environment) {
  std::string platforms = LastValueOf(qtArguments, "-platform").value_or(ValueOf(environment, "QT_QPA_PLATFORM"));
  if (platforms.empty()) {
    return ValueOf(environment, "WAYLAND_DISPLAY").empty() && ValueOf(environment, "XDG_SESSION_TYPE") != "wayland";
  }
  std::string_view rest = platforms;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view entry = rest.substr(0, end);
    if (entry.substr(0, entry.find(':')) != "xcb") return false;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return true;
}

}  // namespace

std::optional<std::string> UnusableDisplay(const std::vector<std::string>& qtArguments, EnvironmentLookup environment,
                                           DisplayOpener open) {
  if (!SureToUseX11(qtArguments, environment)) return std::nullopt;
  const std::string display = LastValueOf(qtArguments, "-display").value_or(ValueOf(environment, "DISPLAY"));
  if (display.empty()) return "cannot open a display: DISPLAY is not set";
  if (!open(display)) return "cannot open display '" + display + "'";
  return std::nullopt;
}

namespace {

xcb_connection_t* heldOpen = nullptr;

}  // namespace

bool OpenXDisplay(const std::string& display) {
  CloseXDisplay();
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  // xcb_connect never returns null: a failed connection is an object in an error state, freed alike.
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return false;
  }
  heldOpen = connection;
  return true;
}

void CloseXDisplay() {
  if (heldOpen != nullptr) xcb_disconnect(heldOpen);
  heldOpen = nullptr;
}

}  // namespace quarnel

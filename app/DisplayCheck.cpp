// Deciding, before Qt starts, whether any platform Qt would try can start.
#include "app/DisplayCheck.h"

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

std::string ValueOf(const DisplayProbes& probes, const char* name) {
  const char* value = probes.environment(name);
  return value != nullptr ? value : "";
}

// The platforms Qt tries, in order, by name without their options ("xcb:nograb" is "xcb").
std::vector<std::string> PlatformsTried(const std::vector<std::string>& qtArguments, const DisplayProbes& probes) {
  const std::string named = LastValueOf(qtArguments, "-platform").value_or(ValueOf(probes, "QT_QPA_PLATFORM"));
  if (named.empty()) {
    const bool wayland = !ValueOf(probes, "WAYLAND_DISPLAY").empty() ||
                         ValueOf(probes, "XDG_SESSION_TYPE") == "wayland";
    return wayland ? std::vector<std::string>{"wayland", "xcb"} : std::vector<std::string>{"xcb"};
  }
  std::vector<std::string> platforms;
  std::string_view rest = named;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view entry = rest.substr(0, end);
    if (!entry.empty()) platforms.emplace_back(entry.substr(0, entry.find(':')));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return platforms;
}

std::optional<std::string> UnusableX(const std::vector<std::string>& qtArguments, const DisplayProbes& probes) {
  const std::string display = LastValueOf(qtArguments, "-display").value_or(ValueOf(probes, "DISPLAY"));
  if (display.empty()) return "cannot open a display: DISPLAY is not set";
  switch (probes.openX(display)) {
    case XAnswer::Accepted: return std::nullopt;
    case XAnswer::Refused: break;
    case XAnswer::NoScreen: return "display '" + display + "' has no such screen";
    case XAnswer::Silent: return "display '" + display + "' does not answer";
  }
  return "cannot open display '" + display + "'";
}

// Where Wayland's client library looks for the compositor: WAYLAND_DISPLAY (default "wayland-0"), a
// path of its own when absolute, else a name in XDG_RUNTIME_DIR.
std::optional<std::string> UnusableWayland(const DisplayProbes& probes) {
  if (!ValueOf(probes, "WAYLAND_SOCKET").empty()) return std::nullopt;  // a socket handed over: Qt's to try
  std::string name = ValueOf(probes, "WAYLAND_DISPLAY");
  if (name.empty()) name = "wayland-0";
  std::string socket = name;
  if (name.front() != '/') {
    const std::string runtime = ValueOf(probes, "XDG_RUNTIME_DIR");
    if (runtime.empty()) return "no Wayland compositor: XDG_RUNTIME_DIR is not set";
    socket = runtime + "/" + name;
  }
  if (probes.waylandAnswers(socket)) return std::nullopt;
  return "no Wayland compositor at '" + name + "'";
}

std::optional<std::string> UnusablePlatform(const std::string& platform, const std::vector<std::string>& qtArguments,
                                            const DisplayProbes& probes) {
  if (!probes.hasPlugin(platform)) return "no platform plugin '" + platform + "'";
  if (platform == "xcb") return UnusableX(qtArguments, probes);
  if (platform.rfind("wayland", 0) == 0) return UnusableWayland(probes);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> UnusableDisplay(const std::vector<std::string>& qtArguments, const DisplayProbes& probes) {
  const std::vector<std::string> platforms = PlatformsTried(qtArguments, probes);
  if (platforms.empty()) return std::nullopt;  // ";": Qt's own default, whatever that is
  std::string reasons;
  for (const std::string& platform : platforms) {
    const std::optional<std::string> reason = UnusablePlatform(platform, qtArguments, probes);
    if (!reason) return std::nullopt;
    // Each reason once: "wayland;wayland" says it once.
    if (reasons.find(*reason) == std::string::npos) reasons += (reasons.empty() ? "" : ", and ") + *reason;
  }
  return reasons;
}

}  // namespace quarnel

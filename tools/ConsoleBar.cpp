#include "tools/ConsoleBar.h"

#include <algorithm>
#include <utility>

namespace quarnel {

namespace {

// The widest bar, in cells; a narrower terminal gets a narrower one.
constexpr std::size_t BarWidth = 40;
// A bar narrower than this says nothing the percentage alone does not.
constexpr std::size_t NarrowestBar = 10;
// Redraws at most this often.
constexpr std::chrono::milliseconds RedrawEvery{100};

}  // namespace

std::string TerminalSafe(std::string text) {
  for (char& c : text) {
    if (c == '\n') {
      c = ' ';
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = '?';
    }
  }
  return text;
}

std::string ProgressLine(const std::string& text, std::size_t width, std::size_t columns) {
  // The last column stays free: a line that fills it makes some terminals wrap.
  const std::size_t room = columns > 0 ? columns - 1 : 0;
  std::string line;
  if (std::all_of(text.begin(), text.end(), [](char c) { return c == '-'; })) {
    const std::size_t percent = std::min<std::size_t>(text.size(), 100);
    const std::string figure = std::to_string(percent) + "%";
    // "[", the cells, "] " and the widest figure, "100%": the bar keeps one width all the way.
    const std::size_t cells = std::min(width, room > 7 ? room - 7 : 0);
    if (cells < NarrowestBar) return figure.size() <= room ? figure : std::string();
    const std::size_t filled = percent * cells / 100;  // a cell is drawn only once it is wholly reached
    line.reserve(cells + 7);
    line.push_back('[');
    line.append(filled, '#').append(cells - filled, ' ').append("] ").append(figure);
    return line;
  }
  line = TerminalSafe(text);
  line.resize(std::min(line.size(), room));
  return line;
}

std::optional<std::string> ConsoleBar::Draw(const std::string& text, std::size_t columns,
                                            std::chrono::steady_clock::time_point now) {
  if (shown_ && now - lastDrawn_ < RedrawEvery) return std::nullopt;
  std::string line = ProgressLine(text, BarWidth, columns);
  if (line == shownLine_) return std::nullopt;
  std::string drawn = "\r" + line;
  if (erases_) {
    drawn += "\033[K";
  } else if (shownLine_.size() > line.size()) {
    drawn.append(shownLine_.size() - line.size(), ' ');
  }
  shownLine_ = std::move(line);
  shown_ = true;
  lastDrawn_ = now;
  return drawn;
}

std::string ConsoleBar::ClearingText(std::size_t width) const {
  if (erases_) return "\r\033[K";
  std::string blank(width + 2, ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  return blank;
}

std::string ConsoleBar::Clear() {
  if (!shown_) return {};
  std::string clearing = ClearingText(shownLine_.size());
  shown_ = false;
  shownLine_.clear();
  return clearing;
}

}  // namespace quarnel

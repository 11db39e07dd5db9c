// Random hex texts for the tests that hold the conversion back to bytes to a reference: the texts
// writers make, and the ways damage leaves them.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace quarnel::test {

class HexTextMaker {
 public:
  explicit HexTextMaker(unsigned seed) : random_(seed) {}

  std::size_t Below(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

  std::string LineEnd(int style) {
    switch (style) {
      case 0: return "\r\r\n";
      case 1: return "\r\n";
      case 2: return "\n";
      default: return OneIn(2) ? "\r\n" : OneIn(2) ? "\n" : "\r\r\r\n";
    }
  }

  std::string Digits(std::size_t pairs) {
    static constexpr char Upper[] = "0123456789ABCDEF";
    static constexpr char Lower[] = "0123456789abcdef";
    const char* digits = OneIn(8) ? Lower : Upper;
    std::string text;
    for (std::size_t i = 0; i < 2 * pairs; ++i) text += digits[Below(16)];
    return text;
  }

  std::string Text() {
    std::string text = OneIn(40) ? "KVR_Hex1.1" : "KVR_Hex1.0";
    const int style = static_cast<int>(Below(4));
    text += LineEnd(style);
    // The name line: usual, empty, longer than its piece, or carrying a stray CR.
    switch (Below(8)) {
      case 0: break;
      case 1: text += std::string(1'022 + Below(3'000), 'n'); break;
      case 2: text += "na\rme.bin"; break;
      default: text += "name.bin"; break;
    }
    text += LineEnd(style);
    const std::size_t pairsPerLine = OneIn(10) ? 5'000 + Below(8'000) : 1 + Below(OneIn(2) ? 25 : 200);
    std::size_t left = Below(OneIn(10) ? 40'000 : 3'000);
    bool first = true;
    while (left > 0 || first) {
      if (!first) text += LineEnd(style);
      const std::size_t pairs = std::min(left, pairsPerLine);
      text += Digits(pairs);
      left -= pairs;
      first = false;
    }
    if (!OneIn(6)) text += LineEnd(style) + "ZZ";
    if (OneIn(5)) text += LineEnd(style) + (OneIn(2) ? "garbage after the end\n" : Digits(3));
    for (std::size_t mutations = Below(4); mutations > 0; --mutations) Mutate(text);
    return text;
  }

 private:
  void Mutate(std::string& text) {
    if (text.empty()) return;
    const std::size_t at = Below(text.size());
    static constexpr char Strays[] = {'\r', '\n', '\x1A', 'Z', 'G', ' ', ':', '@', '\0', '\xB0', 'z'};
    switch (Below(8)) {
      case 0: text[at] = Strays[Below(sizeof Strays)]; break;  // a bad or odd character
      case 1: text.erase(at, 1); break;                        // an odd line
      case 2: text.insert(at, 1, Strays[Below(sizeof Strays)]); break;
      case 3: text.resize(at); break;                                              // cut short
      case 4: text.insert(at, "\r\n"); break;                                      // a line split
      case 5: text.insert(at, "\n" + Digits(5'001 + Below(6'000)) + "\n"); break;  // longer than a piece
      case 6: text.insert(at, "\nZZ \n"); break;                                   // not quite the marker
      default: text.insert(at, "\r\r\n\r\n"); break;                               // empty lines
    }
  }

  std::mt19937 random_;
};

}  // namespace quarnel::test

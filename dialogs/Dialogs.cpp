/*
 * Splits a file dialog's filter string into descriptions with their patterns, and ends an error
 * message with a full stop where its last character calls for one.
 */
#include "dialogs/Dialogs.h"

namespace quarnel {

std::vector<FilterEntry> ParseFilterList(const std::string& filter) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    const auto bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::vector<FilterEntry> entries;
  // Splitting an empty string still yields one empty part, which would otherwise become a nameless
  // entry.
  if (filter.empty()) return entries;
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    FilterEntry entry{parts[i], {}};
    if (i + 1 < parts.size()) {
      const std::string& list = parts[i + 1];
      std::string::size_type from = 0;
      while (from <= list.size()) {
        auto semi = list.find(';', from);
        std::string pattern = list.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
        const auto first = pattern.find_first_not_of(' ');
        const auto last = pattern.find_last_not_of(' ');
        // Blank patterns are dropped: "*.a; ;*.b" gives two.
        if (first != std::string::npos) entry.patterns.push_back(pattern.substr(first, last - first + 1));
        if (semi == std::string::npos) break;
        from = semi + 1;
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string StandardErrorText(const std::string& message) {
  // Bytes compare unsigned, so a message ending in a non-ASCII UTF-8 character gains the stop too;
  // one ending in ")" (41, below 46) does not.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
    return message + ".";
  }
  return message;
}

}  // namespace quarnel

#pragma once
// A converter host driven by a script: answers for the overwrite question and the save dialog are
// queued up front, a stop can be requested at a given progress point, and every report is recorded
// together with what the window shows for it (the window's own wording), for the test to check.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hexconv/ConverterHost.h"
#include "hexconv/HexFormat.h"
#include "hexconv/WindowTexts.h"

namespace quarnel {

class ScriptedHost : public ConverterHost {
 public:
  struct Box {
    MessageKind kind;
    MessageButtons buttons;
    std::string text;
  };

  // What the window shows when a conversion starts (its busy state).
  std::string progress = PreparingText;
  WindowTexts::Colour colour = WindowTexts::BusyColour;
  std::string destination;
  bool stopRequested = false;

  std::deque<MessageResult> answers;                   // Yes / No / Cancel boxes; empty: closed (Cancel)
  std::deque<std::optional<std::string>> saveChoices;  // empty: the dialog is cancelled
  int stopAtPoint = 0;                                 // Stop pressed at this progress point (1-based)
  std::function<void(int)> atPoint;                    // runs at each progress point, numbered from 1

  // What the window would show, in its order: the overwrite questions and the boxes of the outcome.
  std::vector<Box> boxes;
  std::vector<std::string> standardErrors;
  std::vector<ConversionReport> reports;
  std::vector<std::string> pointTexts;  // the progress text at each progress point
  int saveDialogRuns = 0;

  void SetProgressText(const std::string& text) override { progress = text; }
  void SetDestinationText(const std::string& path) override { destination = path; }
  std::optional<std::string> RunSaveDialog() override {
    ++saveDialogRuns;
    if (saveChoices.empty()) return std::nullopt;
    auto choice = saveChoices.front();
    saveChoices.pop_front();
    return choice;
  }
  MessageResult AskToReplace(const std::string& path) override {
    boxes.push_back({MessageKind::Error, MessageButtons::YesNoCancel, OverwriteQuestion(path)});
    if (answers.empty()) return MessageResult::Cancel;
    MessageResult answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // Records the outcome, and what the window shows for it.
  void Report(const ConversionReport& report) override {
    reports.push_back(report);
    const WindowTexts texts = WindowTextsFor(report, progress);
    if (texts.standardError) standardErrors.push_back(*texts.standardError);
    if (texts.box) boxes.push_back({texts.boxKind, MessageButtons::Ok, *texts.box});
    if (texts.colour) colour = *texts.colour;
    progress = texts.progress;
  }
  bool StopRequested() const override { return stopRequested; }
  void ClearStopRequested() override { stopRequested = false; }
  std::string HexHeaderText() const override { return std::string(HexHeader); }
  void ProcessPendingEvents() override {
    pointTexts.push_back(progress);
    int point = static_cast<int>(pointTexts.size());
    if (atPoint) atPoint(point);
    if (point == stopAtPoint) stopRequested = true;
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const Box& box : boxes) texts.push_back(box.text);
    return texts;
  }
};

}  // namespace quarnel

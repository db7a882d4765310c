// The steps of a long process in its status-bar progress bar, as both main frames make them: the
// bar's label written, the bar stepped, the messages pumped (Stop may come among them); and once
// the process has been stopped, the bar dropped at the first step after and each step counted.
// The frames keep their own label texts and their own work of a step.
#pragma once

#include <wx/string.h>

#include <chrono>
#include <functional>
#include <memory>

#include "controls/wx/message_pump.h"
#include "controls/wx/progress_bar.h"

namespace controls {

// How often a step writes the bar's label: at every step, or at most once in the message pump's
// interval (each write makes the status bar, and with it the window, paint again at the next pump).
enum class StepLabels { EveryStep, OncePerPumpInterval };

class ProgressSteps {
 public:
  explicit ProgressSteps(StepLabels labels) : labels_(labels) {}

  // A step of a running process: when a label is due, BAR (when there is one) shows LABEL(); BAR
  // steps, its gauge moved only when PUMP is about to let the window paint; then PUMP runs. True when the label was
  // due, bar or not: the moment for the frame's other texts of the step.
  bool Step(CProgressBar* bar, const std::function<wxString()>& label, MessagePump& pump);

  // A step of a process that has been stopped, before the step or inside its pump: the first one
  // (STEPS_AFTER_STOP still 0) drops BAR; each one counts in STEPS_AFTER_STOP.
  static void StepStopped(std::unique_ptr<CProgressBar>& bar, int& stepsAfterStop);

 private:
  StepLabels labels_;
  std::chrono::steady_clock::time_point labelled_{};
};

}  // namespace controls

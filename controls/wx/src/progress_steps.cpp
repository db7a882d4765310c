/*
 * Steps a progress bar, setting its label when the label policy allows and pumping messages each
 * step; a stopped run frees its bar at its first step.
 */
#include "controls/wx/progress_steps.h"

namespace controls {

bool ProgressSteps::Step(CProgressBar* bar, const std::function<wxString()>& label, MessagePump& pump) {
  bool due = true;
  if (labels_ == StepLabels::OncePerPumpInterval) {
    const auto now = std::chrono::steady_clock::now();
    due = now - labelled_ >= MessagePump::kInterval;
    if (due) labelled_ = now;
  }
  if (bar != nullptr) {
    if (due) bar->SetText(label());
    // Without show, the counter advances but the gauge keeps its old value.
    bar->StepIt(labels_ == StepLabels::EveryStep || pump.Due());
  }
  pump.Pump();
  return due;
}

void ProgressSteps::StepStopped(std::unique_ptr<CProgressBar>& bar, int& stepsAfterStop) {
  if (stepsAfterStop == 0) bar.reset();
  ++stepsAfterStop;
}

}  // namespace controls

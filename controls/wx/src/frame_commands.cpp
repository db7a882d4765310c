// The commands of a main frame: the rule checked at each invocation, the menus and buttons kept
// in step with the rules, and close requests held back while a command runs.
#include "controls/wx/frame_commands.h"

#include <wx/toolbar.h>

#include <utility>

#include "controls/wx/command_ids.h"

namespace controls {

namespace {

// A command with no entry in the states map counts as enabled; only an entry holding false
// disables it.
bool Enabled(const CommandStates& states, int command) {
  const auto it = states.find(command);
  return it == states.end() || it->second;
}

}  // namespace

FrameCommands::FrameCommands(wxFrame& frame, CommandRules rules) : frame_(frame), rules_(std::move(rules)) {
  frame_.Bind(wxEVT_UPDATE_UI, &FrameCommands::OnUpdateUi, this);
}

void FrameCommands::On(int command, std::function<void()> handler) {
  OnEvent(command, [handler = std::move(handler)](wxCommandEvent&) { handler(); });
}

void FrameCommands::OnEvent(int command, std::function<void(wxCommandEvent&)> handler) {
  frame_.Bind(
      wxEVT_MENU,
      [this, command, handler = std::move(handler)](wxCommandEvent& event) {
        // A toolbar click arrives as the same menu event, so the sender's type decides which
        // road's rule Allowed checks.
        const bool button = dynamic_cast<wxToolBar*>(event.GetEventObject()) != nullptr;
        Run(command, button ? CommandRoad::Toolbar : CommandRoad::Menu, [&] { handler(event); });
      },
      WxIdOf(command));
}

bool FrameCommands::Allowed(int command, CommandRoad road) const {
  if (road == CommandRoad::Menu) return Enabled(rules_.menu(), command);
  const wxToolBar* bar = frame_.GetToolBar();
  const int id = WxIdOf(command);
  // A tool that the bar itself shows disabled refuses the command even when the toolbar rule would
  // allow it.
  if (bar != nullptr && bar->FindById(id) != nullptr && !bar->GetToolEnabled(id)) return false;
  if (!Enabled(rules_.toolbar(), command)) return false;
  // While another command runs, a toolbar command must also pass the menu rule, so a nested call
  // meets the stricter of the two.
  return !Running() || Enabled(rules_.menu(), command);
}

bool FrameCommands::Run(int command, CommandRoad road, const std::function<void()>& action) {
  if (!Allowed(command, road)) return false;
  // depth_ counts nested runs; the Leave guard decrements it even if action throws, and only the
  // outermost run, on reaching zero, calls AfterCommands to perform a close that DeferClose held
  // back.
  ++depth_;
  struct Leave {
    FrameCommands& self;
    ~Leave() {
      if (--self.depth_ == 0) self.AfterCommands();
    }
  } leave{*this};
  action();
  return true;
}

// Recurses into submenus; an item whose command has no entry in the menu states keeps its current
// enabled state.
void FrameCommands::ApplyMenuRule(wxMenu* menu) const {
  if (menu == nullptr) return;
  const CommandStates states = rules_.menu();
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSubMenu()) {
      ApplyMenuRule(item->GetSubMenu());
      continue;
    }
    const auto it = states.find(CommandOfWxId(item->GetId()));
    if (it != states.end()) item->Enable(it->second);
  }
}

bool FrameCommands::DeferClose(wxCloseEvent& event) {
  // A close that cannot be vetoed goes ahead even while a command runs.
  if (!Running() || !event.CanVeto()) return false;
  closePending_ = true;
  event.Veto();
  return true;
}

void FrameCommands::OnUpdateUi(wxUpdateUIEvent& event) {
  const bool menu = dynamic_cast<wxMenu*>(event.GetEventObject()) != nullptr;
  const bool button = dynamic_cast<wxToolBar*>(event.GetEventObject()) != nullptr;
  const int command = CommandOfWxId(event.GetId());
  // Menu items always follow the menu rule; toolbar buttons follow their rule only when neither a
  // command nor a process runs, otherwise the event is skipped for other handlers to settle.
  if (menu || (button && !Running() && !rules_.processRunning())) {
    const CommandStates states = menu ? rules_.menu() : rules_.toolbar();
    const auto it = states.find(command);
    if (it != states.end()) {
      event.Enable(it->second);
      return;
    }
  }
  event.Skip();
}

void FrameCommands::AfterCommands() {
  if (!closePending_) return;
  // Called at depth zero, so DeferClose no longer vetoes the close asked for here.
  closePending_ = false;
  frame_.Close();
}

}  // namespace controls

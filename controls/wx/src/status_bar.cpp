// The status bar that repaints changed panes in its own time.
#include "controls/wx/status_bar.h"

#include <algorithm>

namespace controls {

CStatusBar::CStatusBar(wxWindow* parent, wxWindowID id, long style) : wxStatusBar(parent, id, style) {
  Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    asked_.clear();
    event.Skip();
  });
}

void CStatusBar::DoUpdateStatusText(int number) {
  // Only the pane whose text changed is asked for, once until the next paint however many times
  // its text changes meanwhile: the other panes did not change.
  if (std::find(asked_.begin(), asked_.end(), number) != asked_.end()) return;
  asked_.push_back(number);
  wxRect field;
  if (GetFieldRect(number, field)) {
    Refresh(true, &field);
  } else {
    Refresh(true);
  }
}

void CStatusBar::DrawField(wxDC& dc, int number, int textHeight) {
  wxRect field;
  if (GetFieldRect(number, field) && GetUpdateRegion().Contains(field) == wxOutRegion) return;
  wxStatusBar::DrawField(dc, number, textHeight);
}

}  // namespace controls

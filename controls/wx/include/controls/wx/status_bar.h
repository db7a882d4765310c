// The main window's status bar. A new pane text is painted with the window's next repaint, never
// at once: long loops change the progress label and the amount panes at every step, and a forced
// repaint per step would cost more than the step itself. That repaint draws the changed panes only.
#pragma once

#include <wx/statusbr.h>

#include <vector>

namespace controls {

class CStatusBar : public wxStatusBar {
 public:
  explicit CStatusBar(wxWindow* parent, wxWindowID id = wxID_ANY, long style = wxSTB_DEFAULT_STYLE);

 protected:
  void DoUpdateStatusText(int number) override;
  // A pane outside the part being repainted is not drawn: its pixels are kept as they are.
  void DrawField(wxDC& dc, int number, int textHeight) override;

 private:
  std::vector<int> asked_;  // the panes asked to be repainted since the last paint
};

}  // namespace controls

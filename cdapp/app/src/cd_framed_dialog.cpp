// The bordered look of CD's dialogs.
#include <wx/dcclient.h>

#include "cd_dialogs.h"

namespace cd::app {

using namespace cd::core;
using namespace cd::views;

// Paints a one-pixel black frame around the client area on every paint. The transparent brush
// leaves the inside unfilled, so child controls show through.
CCdFramedDlg::CCdFramedDlg(wxWindow* parent, const wxString& caption, long style)
    : controls::CTitledDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, style) {
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(GetClientRect());
  });
}

}  // namespace cd::app

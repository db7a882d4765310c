// What the screen shows of a list's rows, for the window tests: whether anything is drawn there
// now, as a user would see it (the X server's picture, not the list drawing itself on request).
#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/window.h>

#include <cstdlib>

namespace guitest {

// Whether the screen shows anything drawn in ROWS (a list's rows' window, below its heading), short
// of the right edge where a scroll bar may lie.
inline bool RowsOnScreen(wxWindow* rows) {
  const wxSize size = rows->GetClientSize();
  if (size.x < 40 || size.y < 4) return false;
  wxBitmap shot(size);
  {
    const wxPoint at = rows->ClientToScreen(wxPoint(0, 0));
    wxScreenDC screen;
    wxMemoryDC dc(shot);
    dc.Blit(0, 0, size.x, size.y, &screen, at.x, at.y);
  }
  const wxImage image = shot.ConvertToImage();
  const int right = size.x - 20, mid = size.y / 2;
  const int r = image.GetRed(right, mid), g = image.GetGreen(right, mid), b = image.GetBlue(right, mid);
  for (int y = 1; y < size.y - 1; ++y) {
    for (int x = 2; x < right; ++x) {
      const int d =
          std::abs(image.GetRed(x, y) - r) + std::abs(image.GetGreen(x, y) - g) + std::abs(image.GetBlue(x, y) - b);
      if (d > 90) return true;
    }
  }
  return false;
}

}  // namespace guitest

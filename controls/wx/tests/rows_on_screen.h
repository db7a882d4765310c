// What the screen shows of a list's rows, for the window tests: whether anything is drawn there
// now, as a user would see it (the X server's picture, not the list drawing itself on request).
#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>

namespace guitest {

// The screen's picture of WINDOW's client area.
inline wxImage ScreenOf(wxWindow* window) {
  const wxSize size = window->GetClientSize();
  wxBitmap shot(size);
  {
    const wxPoint at = window->ClientToScreen(wxPoint(0, 0));
    wxScreenDC screen;
    wxMemoryDC dc(shot);
    dc.Blit(0, 0, size.x, size.y, &screen, at.x, at.y);
  }
  return shot.ConvertToImage();
}

// Whether IMAGE shows anything of a colour clearly other than BACKGROUND (a point of IMAGE) in
// the band [TOP, BOTTOM) from x = 2 to RIGHT.
inline bool InkIn(const wxImage& image, wxPoint background, int top, int bottom, int right) {
  const int r = image.GetRed(background.x, background.y), g = image.GetGreen(background.x, background.y),
            b = image.GetBlue(background.x, background.y);
  for (int y = std::max(top, 0); y < std::min(bottom, image.GetHeight()); ++y) {
    for (int x = 2; x < std::min(right, image.GetWidth()); ++x) {
      const int d =
          std::abs(image.GetRed(x, y) - r) + std::abs(image.GetGreen(x, y) - g) + std::abs(image.GetBlue(x, y) - b);
      if (d > 90) return true;
    }
  }
  return false;
}

// Whether the screen shows anything drawn in ROWS (a list's rows' window, below its heading), short
// of the right edge where a scroll bar may lie.
inline bool RowsOnScreen(wxWindow* rows) {
  const wxSize size = rows->GetClientSize();
  if (size.x < 40 || size.y < 4) return false;
  const int right = size.x - 20;
  return InkIn(ScreenOf(rows), wxPoint(right, size.y / 2), 1, size.y - 1, right);
}

// How many of LIST's rows, from its first in view on, the screen shows drawn in ROWS (the list's
// rows' window): each row's band holds something other than the background, up to the first
// row that shows nothing or lies out of view.
inline int RowsDrawnOnScreen(wxListCtrl* list, wxWindow* rows) {
  const wxSize size = rows->GetClientSize();
  if (size.x < 40 || size.y < 4) return 0;
  const wxImage image = ScreenOf(rows);
  const int right = size.x - 20;
  int drawn = 0;
  for (long row = list->GetTopItem(); row < list->GetItemCount(); ++row) {
    wxRect cell;
    if (!list->GetItemRect(row, cell)) break;
    const int top = cell.y - rows->GetPosition().y;
    if (top + cell.height > size.y) break;
    // The background is taken at the row's right end, where no text reaches.
    if (!InkIn(image, wxPoint(right, top + cell.height / 2), top + 1, top + cell.height - 1, right)) break;
    ++drawn;
  }
  return drawn;
}

}  // namespace guitest

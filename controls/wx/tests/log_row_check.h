// A row of a log pane in sight in the real window at any width: its icon, activity and status
// whole, its text whole or shortened in its middle, and whole under the real pointer. Needs GTK,
// the gui_test_support.h pump and real_input.h.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "controls/wx/display_string.h"
#include "controls/wx/log_pane.h"
#include "gui_test_support.h"
#include "real_input.h"

namespace guitest {

// The rightmost x in [FROM, TO) of the band [TOP, BOTTOM) of IMAGE whose colour differs clearly
// from the band's background (its colour at TO - 2); FROM - 1 when there is none.
inline int RightmostInk(cairo_surface_t* image, int from, int to, int top, int bottom) {
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  auto pixel = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]; };
  auto differs = [](std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 32; shift += 8) d += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
    return d > 90;
  };
  const int mid = (top + bottom) / 2;
  const std::uint32_t background = pixel(to - 2, mid);
  for (int x = to - 1; x >= from; --x) {
    for (int y = top; y < bottom; ++y) {
      if (differs(pixel(x, y), background)) return x;
    }
  }
  return from - 1;
}

// The window of PANE's list that draws its rows (below the heading).
inline wxWindow* RowsWindow(controls::CLogPane* pane) {
  wxListCtrl* list = pane->List();
  for (wxWindow* child : list->GetChildren()) {
    if (static_cast<void*>(child) == static_cast<void*>(list->m_mainWin)) return child;
  }
  return list;
}

// The ellipsis that a shortened text holds and its length; -1 when it holds none.
inline std::pair<int, int> EllipsisIn(const wxString& shown) {
  const int mid = shown.Find(wxString::FromUTF8("\xe2\x80\xa6"));
  if (mid >= 0) return {mid, 1};
  return {shown.Find("..."), 3};
}

// Checks the last row of PANE, whose texts are TEXTS and which has an icon when ICON, with WINDOW
// (the frame) at each of several widths: the columns end inside the pane (no sideways scroll); the
// activity fits its column and is drawn to its end; the text and the status are shown whole where
// they fit, else shortened in their middle (their start and their end shown) inside their
// columns, the status only while the text's column has no more than a third of the row, and no
// less than that or what the text needs; the real pointer resting on a shortened text or status
// shows it whole; the saved report's rows keep them whole.
inline void ExpectLastRowInSight(wxWindow* window, controls::CLogPane* pane, const std::vector<std::string>& texts,
                                 bool icon) {
  wxListCtrl* list = pane->List();
  const long row = list->GetItemCount() - 1;
  ASSERT_GE(row, 0);
  ASSERT_EQ(texts.size(), 3u);
  ASSERT_EQ(pane->Rows().back().text, texts[1]) << "the report does not keep the text whole";
  ASSERT_EQ(pane->Rows().back().status, texts[2]) << "the report does not keep the status whole";
  for (const int width : {1400, 900, 600}) {
    SCOPED_TRACE("window " + std::to_string(width) + " wide");
    window->SetSize(width, window->GetSize().y);
    Pump(200);
    list->EnsureVisible(row);
    Pump(300);
    wxRect cell;
    ASSERT_TRUE(list->GetItemRect(row, cell));
    GtkWidget* widget = GTK_WIDGET(list->GetHandle());
    GtkAllocation a{};
    gtk_widget_get_allocation(widget, &a);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, a.width, a.height);
    cairo_t* cr = cairo_create(image);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    const int columns[3] = {list->GetColumnWidth(0), list->GetColumnWidth(1), list->GetColumnWidth(2)};
    const int room = columns[0] + columns[1] + columns[2];
    EXPECT_LE(room, list->GetClientSize().x) << "the row is wider than the pane";
    const int textNeed = list->GetTextExtent(controls::DisplayString(texts[1])).x + 8;
    EXPECT_GE(columns[1] + 3, std::min(textNeed, room / 3)) << "the text's column is narrower than readable";
    int start = 0;
    for (int column = 0; column < 3; ++column) {
      const int before = column == 0 && icon ? 16 + 5 : 0;
      const wxString whole = controls::DisplayString(texts[column]);
      const wxString shown = list->GetItemText(row, column);
      const int extent = list->GetTextExtent(shown).x;
      SCOPED_TRACE(texts[column]);
      EXPECT_LE(extent + 8 + before, columns[column]) << "column " << column << " is narrower than its text";
      if (column == 0) {
        EXPECT_EQ(shown, whole);
      } else if (shown != whole) {
        // The ellipsis stands between a start and an end of the whole text.
        const auto [mid, dots] = EllipsisIn(shown);
        ASSERT_GT(mid, 0) << "the text is shortened, but not in its middle: " << shown;
        EXPECT_LT(mid + dots, static_cast<int>(shown.length())) << shown;
        EXPECT_TRUE(whole.StartsWith(shown.Left(mid))) << shown;
        EXPECT_TRUE(whole.EndsWith(shown.Mid(mid + dots))) << shown;
        if (column == 2) {
          EXPECT_LE(columns[1], room / 3 + 3) << "the status is shortened while the text has room";
        }
      }
      // The text is drawn from the column's start (after the icon), so its ink reaches its extent.
      const int inkFrom = start + before;
      const int ink =
          RightmostInk(image, inkFrom, std::min(start + columns[column], a.width), cell.y + 1, cell.GetBottom());
      if (!shown.empty()) {
        EXPECT_GE(ink, inkFrom + extent - 2) << "column " << column << ": drawn short of its text";
      }
      start += columns[column];
    }
    cairo_surface_destroy(image);
    // The real pointer on the text or the status shows it whole when it is shown shortened.
    wxWindow* rows = RowsWindow(pane);
    for (int column = 1, from = columns[0]; column < 3; from += columns[column], ++column) {
      SCOPED_TRACE("the pointer on column " + std::to_string(column));
      const wxPoint on(from + columns[column] / 2, cell.y - rows->GetPosition().y + cell.height / 2);
      PointAt(rows, on);
      PointAt(rows, on + wxPoint(3, 0));
      const wxString whole = controls::DisplayString(texts[column]);
      if (list->GetItemText(row, column) != whole) {
        EXPECT_EQ(rows->GetToolTipText(), whole) << "the pointer on the shortened text does not show it whole";
      } else {
        EXPECT_EQ(rows->GetToolTipText(), wxString()) << "a text shown whole has a tooltip";
      }
    }
  }
}

}  // namespace guitest

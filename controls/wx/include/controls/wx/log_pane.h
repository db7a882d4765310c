// The log pane of both programs: a report list of rows (three texts and one icon) in a panel that
// the frame docks. The rows are kept here as given; the list control is virtual and asks for the
// texts of the rows it draws, decoded then, so that adding a row costs the same however long the
// log has grown. Every row's icon and status stay in sight at any width of the pane: the activity
// and status columns are as wide as the widest of their texts in view needs (and as their look
// says where there is room), and the texts' column takes what they leave (controls/log_columns.h),
// so the list never scrolls sideways; in a narrow pane the statuses give up their width before
// the texts' column falls below a readable width. A text too long for its column is shown
// shortened in its middle, and whole where the pointer rests on it (a tooltip) and in the saved
// report.
#pragma once

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

#include <array>
#include <string>
#include <vector>

#include "controls/log_columns.h"
#include "controls/log_report.h"

namespace controls {

struct LogPaneColumn {
  wxString title;
  int width = 0;
};

// How a program's log pane looks.
struct LogPaneLook {
  int listId = wxID_ANY;
  std::vector<LogPaneColumn> columns;  // the three columns: activity, text, status
  std::vector<wxBitmap> icons;         // the rows' icons, by index
  int border = 0;                      // blank pixels around the list
  int firstScrolledRow = 1;            // the list follows its last row from this row on (1-based)
};

class CLogPane : public wxPanel {
 public:
  CLogPane(wxWindow* parent, const LogPaneLook& look);
  ~CLogPane() override;

  // Appends a row at the current count; a null text leaves its column empty, an icon index
  // without an icon shows none. Texts are bytes, shown decoded (invalid UTF-8 as Latin-1). The row
  // is drawn at the next pump, the columns fitted to the rows then in view. Once the rows of a
  // burst are in, the list scrolls to its last row. Returns the number of rows.
  int AddRow(const char* activity, const char* text, const char* status, int icon);
  // Removes every row; the columns need no more than their headings again.
  void Clear();
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The texts of every row as shown, for the saved report.
  std::vector<LogReportRow> Rows() const;
  wxListCtrl* List() const { return list_; }

 private:
  class RowList;
  struct Row {
    LogReportRow texts;
    int icon = -1;
    mutable std::array<int, 3> needs{-1, -1, -1};  // what each column needs to show its text whole, once known
  };
  // The texts of ROW by column.
  static const std::string& TextOf(const Row& row, std::size_t column);
  // The text of COLUMN of ROW as the list shows it: whole where it fits, else shortened in its
  // middle, so that both the start of a path and its file name show.
  wxString Shown(const Row& row, std::size_t column) const;
  // What a column needs to show TEXT (bytes) whole, after an icon when ICON: at most the pixels of
  // its characters' advances, or its measure.
  int NeedOf(const std::string& text, bool icon) const;
  // Takes the columns' needs from the rows in view and their headings.
  void TakeRowsInView();
  // Sets the columns' widths for what they need and the room the list has.
  void FitColumns();
  // Shows as the tooltip of ROWS (the list's rows' window) the whole text of the cell at POINT when
  // it is shown shortened there; no tooltip elsewhere.
  void ShowWholeText(wxWindow* rows, wxPoint point);

  wxListCtrl* list_;                // a RowList
  wxWindow* rowsWindow_ = nullptr;  // the list's window that draws its rows
  wxImageList images_;
  std::vector<Row> rows_;
  std::vector<LogColumnWidth> widths_;
  std::vector<int> headingNeeds_;
  int textsNeed_ = 0;                // what the texts' column needs for the rows in view
  std::array<int, 128> advances_{};  // of the printable ASCII characters, in the list's font, in
                                     // 64ths of a pixel
  int firstScrolledRow_;
  bool scrollAsked_ = false;
  bool layoutDue_ = false;  // the list has changed since it last laid its rows out
  bool drawAsked_ = false;  // the rows' window is to be drawn since a row was added
};

}  // namespace controls

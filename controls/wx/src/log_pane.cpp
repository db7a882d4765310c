// The log pane: rows in a vector, shown by a virtual report list.
#include "controls/wx/log_pane.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <limits>

#include "controls/display_text.h"
#include "controls/wx/display_string.h"

namespace controls {

namespace {

// The report list draws a cell's text this much narrower than its column, and a row's icon before
// the text of the first column with this gap after it.
constexpr int kCellMargin = 8;
constexpr int kIconGap = 5;
// The advances of the printable ASCII characters are kept in this fraction of a pixel.
constexpr int kAdvanceRun = 64;
// The column of the texts (recovered paths, most of them), which takes what the others leave.
constexpr std::size_t kTextColumn = 1;
// The texts' column keeps this share of the row (or what its texts in view need, if less) before
// the statuses are shortened for it.
constexpr int kReadableShare = 3;

}  // namespace

// The report list that draws the pane's rows: it holds none of its own.
class CLogPane::RowList : public wxListCtrl {
 public:
  RowList(CLogPane& pane, int id)
      : wxListCtrl(&pane, id, wxDefaultPosition, wxDefaultSize,
                   wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN),
        pane_(pane) {}

 private:
  wxString OnGetItemText(long item, long column) const override {
    if (item < 0 || static_cast<std::size_t>(item) >= pane_.rows_.size() || column < 0) return {};
    return pane_.Shown(pane_.rows_[static_cast<std::size_t>(item)], static_cast<std::size_t>(column));
  }
  int OnGetItemImage(long item) const override {
    return item >= 0 && static_cast<std::size_t>(item) < pane_.rows_.size()
               ? pane_.rows_[static_cast<std::size_t>(item)].icon
               : -1;
  }

  const CLogPane& pane_;
};

CLogPane::CLogPane(wxWindow* parent, const LogPaneLook& look)
    : wxPanel(parent, wxID_ANY),
      images_(16, 16, true, static_cast<int>(look.icons.size())),
      firstScrolledRow_(look.firstScrolledRow) {
  list_ = new RowList(*this, look.listId);
  for (const LogPaneColumn& column : look.columns) {
    list_->AppendColumn(column.title, wxLIST_FORMAT_LEFT, column.width);
    headingNeeds_.push_back(list_->GetTextExtent(column.title).x + 2 * kCellMargin);
    widths_.push_back({column.width, headingNeeds_.back()});
  }
  // A run of kAdvanceRun copies gives a character's advance to a fraction of a pixel.
  for (wxChar c = ' '; c <= '~'; ++c) advances_[c] = list_->GetTextExtent(wxString(c, kAdvanceRun)).x;
  for (const wxBitmap& icon : look.icons) images_.Add(icon);
  // The first column is never cut below its icon, the statuses' below their heading.
  if (!widths_.empty()) widths_[0].least = images_.GetSize().x + kIconGap + kCellMargin;
  if (widths_.size() > kTextColumn + 1) widths_.back().least = headingNeeds_.back();
  list_->SetImageList(&images_, wxIMAGE_LIST_SMALL);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(list_, 1, look.border > 0 ? wxEXPAND | wxALL : wxEXPAND, look.border);
  SetSizer(sizer);
  // The list lays its rows out in idle time, and draws none of them before: a process adds rows
  // while it pumps events, which leaves no idle time until it ends. So the rows' window lays them
  // out as it is about to draw them, with the columns fitted to the rows it draws. Whichever of the
  // heading and the rows is drawn first lays out the list and its rows' window; the heading's own
  // idle work is left to idle time, as it asks for the heading to be drawn again, which would have
  // it drawn at every repaint of a running process.
  for (wxWindow* rows : list_->GetChildren()) {
    rows->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
      drawAsked_ = false;
      auto layOut = [&] {
        if (!layoutDue_) return;
        layoutDue_ = false;
        list_->OnInternalIdle();
        if (rowsWindow_ != nullptr) rowsWindow_->OnInternalIdle();
      };
      layOut();
      TakeRowsInView();
      FitColumns();
      layOut();
      e.Skip();
    });
    // A text shown shortened is shown whole where the pointer rests on it.
    if (static_cast<void*>(rows) != static_cast<void*>(list_->m_mainWin)) continue;
    rowsWindow_ = rows;
    rows->Bind(wxEVT_MOTION, [this, rows](wxMouseEvent& e) {
      e.Skip();
      ShowWholeText(rows, e.GetPosition());
    });
  }
  list_->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    FitColumns();
  });
}

CLogPane::~CLogPane() {
  // The list outlives the rows it reads (children go with the base window): it shows none now.
  list_->SetItemCount(0);
  list_->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

int CLogPane::AddRow(const char* activity, const char* text, const char* status, int icon) {
  auto bytes = [](const char* s) { return s != nullptr ? std::string(s) : std::string(); };
  const bool shown = icon >= 0 && icon < images_.GetImageCount();
  rows_.push_back({{bytes(activity), bytes(text), bytes(status)}, shown ? icon : -1});
  list_->SetItemCount(static_cast<long>(rows_.size()));
  layoutDue_ = true;
  // The list asks to be drawn only when it scrolls or lays its rows out in idle time, which a
  // process that pumps events leaves none of: a row added where the list has room is drawn at the
  // next pump because it is asked for here.
  if (!drawAsked_ && rowsWindow_ != nullptr) {
    drawAsked_ = true;
    rowsWindow_->Refresh(false);
  }
  // The list scrolls to its last row once the rows of a burst are in, not at every row.
  if (RowCount() >= firstScrolledRow_ && !scrollAsked_) {
    scrollAsked_ = true;
    CallAfter([this] {
      scrollAsked_ = false;
      if (!rows_.empty()) list_->EnsureVisible(static_cast<long>(rows_.size()) - 1);
    });
  }
  return RowCount();
}

const std::string& CLogPane::TextOf(const Row& row, std::size_t column) {
  return column == 0 ? row.texts.activity : column == kTextColumn ? row.texts.text : row.texts.status;
}

int CLogPane::NeedOf(const std::string& text, bool icon) const {
  if (text.empty()) return 0;
  const int around = kCellMargin + (icon ? images_.GetSize().x + kIconGap : 0);
  // Measuring a text costs far more than adding its row (a recovery logs a new path on each), so
  // a text of printable ASCII characters is not measured: its characters' advances added, and a
  // pixel or two for their rounding, are what it needs at most (kerning and ligatures make a text
  // a little narrower, if anything, than its characters). Another text is measured.
  long long estimate = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte > '~') {
      estimate = -1;
      break;
    }
    estimate += advances_[byte];
  }
  if (estimate >= 0) {
    const long long most = (estimate + kAdvanceRun - 1) / kAdvanceRun + 2 + around;
    return static_cast<int>(std::min<long long>(most, std::numeric_limits<int>::max()));
  }
  return list_->GetTextExtent(DisplayString(text)).x + around;
}

wxString CLogPane::Shown(const Row& row, std::size_t column) const {
  const std::string& text = TextOf(row, column);
  const wxString whole = DisplayString(text);
  if (whole.empty() || static_cast<int>(column) >= list_->GetColumnCount()) return whole;
  const bool icon = column == 0 && row.icon >= 0;
  const int width = list_->GetColumnWidth(static_cast<int>(column));
  if (row.needs[column] < 0) row.needs[column] = NeedOf(text, icon);
  if (row.needs[column] <= width) return whole;
  const int room = width - kCellMargin - 2 - (icon ? images_.GetSize().x + kIconGap : 0);
  if (room <= 0) return {};
  wxClientDC dc(list_);
  dc.SetFont(list_->GetFont());
  if (dc.GetTextExtent(whole).x <= room) return whole;
  return wxControl::Ellipsize(whole, dc, wxELLIPSIZE_MIDDLE, room, wxELLIPSIZE_FLAGS_NONE);
}

void CLogPane::TakeRowsInView() {
  for (std::size_t c = 0; c < widths_.size(); ++c) widths_[c].needed = headingNeeds_[c];
  textsNeed_ = 0;
  const long count = static_cast<long>(rows_.size());
  const long top = std::clamp(list_->GetTopItem(), 0L, count);
  const long end = std::min(count, top + std::max(list_->GetCountPerPage(), 0) + 1);
  for (long i = top; i < end; ++i) {
    const Row& row = rows_[static_cast<std::size_t>(i)];
    for (std::size_t c = 0; c < widths_.size() && c < row.needs.size(); ++c) {
      if (row.needs[c] < 0) row.needs[c] = NeedOf(TextOf(row, c), c == 0 && row.icon >= 0);
      if (c == kTextColumn) {
        textsNeed_ = std::max(textsNeed_, row.needs[c]);
      } else {
        widths_[c].needed = std::max(widths_[c].needed, row.needs[c]);
      }
    }
  }
}

void CLogPane::FitColumns() {
  const int room = list_->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list_);
  if (widths_.size() > kTextColumn)
    widths_[kTextColumn].least = std::max(0, std::min(textsNeed_, room / kReadableShare));
  const std::vector<int> widths = LogColumnWidths(widths_, room, kTextColumn);
  for (std::size_t c = 0; c < widths.size(); ++c) {
    if (list_->GetColumnWidth(static_cast<int>(c)) != widths[c]) {
      list_->SetColumnWidth(static_cast<int>(c), widths[c]);
      layoutDue_ = true;
    }
  }
}

void CLogPane::ShowWholeText(wxWindow* rows, wxPoint point) {
  int flags = 0;
  const long row = list_->HitTest(point, flags);
  wxString tip;
  if (row >= 0 && static_cast<std::size_t>(row) < rows_.size()) {
    int from = 0;
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      const int to = from + list_->GetColumnWidth(static_cast<int>(c));
      if (point.x >= from && point.x < to) {
        const Row& r = rows_[static_cast<std::size_t>(row)];
        const wxString whole = DisplayString(TextOf(r, c));
        if (Shown(r, c) != whole) tip = whole;
        break;
      }
      from = to;
    }
  }
  if (tip == rows->GetToolTipText()) return;
  if (tip.empty()) {
    rows->UnsetToolTip();
  } else {
    rows->SetToolTip(tip);
  }
}

void CLogPane::Clear() {
  rows_.clear();
  list_->DeleteAllItems();
  layoutDue_ = true;
  TakeRowsInView();
  FitColumns();
}

std::vector<LogReportRow> CLogPane::Rows() const {
  std::vector<LogReportRow> texts;
  texts.reserve(rows_.size());
  for (const Row& row : rows_) {
    const LogReportRow& t = row.texts;
    texts.push_back({DisplayText(t.activity), DisplayText(t.text), DisplayText(t.status)});
  }
  return texts;
}

}  // namespace controls

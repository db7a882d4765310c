// The in-memory list control: the shared row store, a selection beside it and a one-column layout
// for hit tests.
#include "controls/memory_list_control.h"

#include <algorithm>

namespace controls {

// The column index is clamped into 0..GetColumnCount(), so a negative index inserts first and one
// past the end appends. With 3 columns, column 9 lands at index 3.
void MemoryListControl::InsertColumn(int column, const std::string& heading, int width, ListAlign align) {
  const auto at = std::clamp(column, 0, GetColumnCount());
  columns_.insert(columns_.begin() + at, Column{heading, width, align});
}

// rows_.Insert returns the index it actually used, so the selection flag is inserted at that same
// index. This keeps selected_ parallel to the rows, and a new row starts unselected. A focused row
// at or after that index moves down one.
int MemoryListControl::InsertItem(int row, const std::string& text, int image) {
  const int at = rows_.Insert(row, text, image);
  selected_.insert(selected_.begin() + at, 0);
  // Indices at and after the new row move down, as the control's do.
  if (focused_ >= at) ++focused_;
  return at;
}

// Only rows and row state are cleared, and columns_ stays. Focus, hot row and last shown row all
// fall back to kNoRow.
void MemoryListControl::DeleteAllItems() {
  rows_.Clear();
  selected_.clear();
  focused_ = hot_ = lastShown_ = kNoRow;
}

// A write to a row that does not exist is ignored.
void MemoryListControl::SetSelected(int row, bool selected) {
  if (rows_.Valid(row)) selected_[static_cast<std::size_t>(row)] = selected ? 1 : 0;
}

bool MemoryListControl::IsSelected(int row) const {
  return rows_.Valid(row) && selected_[static_cast<std::size_t>(row)] != 0;
}

// A negative AFTER starts the scan at row 0, so the first selected row is found in ascending
// order.
int MemoryListControl::GetNextSelected(int after) const {
  for (int row = std::max(after + 1, 0); row < GetItemCount(); ++row) {
    if (selected_[static_cast<std::size_t>(row)] != 0) return row;
  }
  return kNoRow;
}

// An invalid row clears the focus instead of keeping the old one.
void MemoryListControl::SetFocused(int row) { focused_ = rows_.Valid(row) ? row : kNoRow; }

// order[to] is the old index of the row that goes to position to, and anything that is not an
// order of all the rows is ignored. Selection and focus follow their rows, and the hot row index
// is left as it is. With order {2, 0, 1}, a focus on old row 2 becomes row 0.
void MemoryListControl::ReorderRows(const std::vector<int>& order) {
  if (!IsRowOrder(order, GetItemCount())) return;
  std::vector<char> selected(selected_.size());
  int focused = kNoRow;
  for (std::size_t to = 0; to < order.size(); ++to) {
    selected[to] = selected_[static_cast<std::size_t>(order[to])];
    if (order[to] == focused_) focused = static_cast<int>(to);
  }
  rows_.Reorder(order);
  selected_ = std::move(selected);
  focused_ = focused;
}

// The layout is one column of rows kRowHeight tall. Along x come the state box (only when the row
// has a state image), then the icon, then the label at kCharWidth per byte of column 0's text. A
// point right of the label hits nothing.
ListHit MemoryListControl::HitTest(ListPoint point) const {
  if (point.x < 0 || point.y < 0) return {};
  const int row = point.y / kRowHeight;
  if (!rows_.Valid(row)) return {};
  const int icon = rows_[row].state != kListStateNone ? kStateWidth : 0;
  const int label = icon + kIconWidth;
  const int end = label + kCharWidth * static_cast<int>(rows_.Text(row, 0).size());
  if (point.x < icon) return {row, kListHitOnStateIcon};
  if (point.x < label) return {row, kListHitOnIcon};
  if (point.x < end) return {row, kListHitOnLabel};
  return {};
}

// The rect's x and y match HitTest's state region, so its centre hits kListHitOnStateIcon.
bool MemoryListControl::GetStateIconRect(int row, ListRect& rect) const {
  if (!rows_.Valid(row) || rows_[row].state == kListStateNone) return false;
  rect = {0, row * kRowHeight, kStateWidth, kRowHeight};
  return true;
}

}  // namespace controls

// The CD list view: fills, check marks, Find highlighting and sorting.
#include "cdviews/list_view.h"

#include <cstdio>

#include "controls/list_checks.h"
#include "controls/list_sort.h"

namespace cd::views {

using controls::kNoRow;

namespace {
// With matchCase the names must be byte for byte equal; otherwise equality is whatever the list's
// own text comparison reports as zero.
bool SameText(const std::string& a, const std::string& b, bool matchCase) {
  return matchCase ? a == b : controls::CompareListText(a, b) == 0;
}
}  // namespace

// The three numeric columns are right-aligned so their digits line up, and the date is centred.
// The column constants decide the order, not the order of these calls.
void CCDView::InsertColumns() {
  list_.InsertColumn(kCdColName, "Name", 120, controls::ListAlign::Left);
  list_.InsertColumn(kCdColType, "Type", 70, controls::ListAlign::Left);
  list_.InsertColumn(kCdColSize, "Size", 80, controls::ListAlign::Right);
  list_.InsertColumn(kCdColDate, "Date", 125, controls::ListAlign::Centre);
  list_.InsertColumn(kCdColFileId, "File Id", 80, controls::ListAlign::Right);
  list_.InsertColumn(kCdColParentId, "Parent Id", 100, controls::ListAlign::Right);
}

// Clearing contentsShown stops OnHeaderItemClick from drawing a sort arrow over an empty list.
void CCDView::ClearListView() {
  list_.DeleteAllItems();
  list_.SetGridLines(false);
  app_.contentsShown = 0;
}

// date[0] counts years from 1900 and is followed by month, then day, and the text puts the day
// first: date {99, 7, 4} with time {13, 5, 9} gives "04-07-1999 13:05:09".
std::string CCDView::DateText(const TreeItemNode& node) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2d-%.2d-%d %.2d:%.2d:%.2d", node.date[2], node.date[1], node.date[0] + 1900,
                node.time[0], node.time[1], node.time[2]);
  return text;
}

// Adds one row for each node whose parentKey is KEY, in node-list order. sortAscending is reset to
// 0, so the first header click after a fill sorts ascending.
void CCDView::FillFromTreeNodes(std::uint32_t key) {
  app_.sortAscending = 0;
  list_.DeleteAllItems();
  list_.SetHotItem(kNoRow);
  list_.SetGridLines(true);
  if (tree_ != nullptr) {
    for (std::uint32_t index : tree_->ChildrenOf(key)) {
      const TreeItemNode& node = tree_->Nodes()[index];
      // Image 0 is used for folders (type 2) and image 1 for every other type.
      const int row = list_.InsertItem(list_.GetItemCount(), node.name, node.type == 2 ? 0 : 1);
      // Marks beyond Partly fall back to an unchecked box.
      list_.SetStateImage(
          row, node.mark <= marks::Mark::Partly ? controls::ListStateOf(node.mark) : controls::kListStateUnchecked);
      // The row's data is the node key, which RowOf, OnDblclk, OnEnterKey and ClickRowStateIcon
      // rely on.
      list_.SetItemData(row, node.key);
      char text[32];
      list_.SetItemText(row, kCdColType, node.type == 2 ? "Dir" : "File");
      // %7lu pads to seven characters, so 512 becomes "    512". Text sorts of the column depend
      // on that padding.
      std::snprintf(text, sizeof text, "%7lu", static_cast<unsigned long>(node.size));
      list_.SetItemText(row, kCdColSize, text);
      std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(node.key));
      list_.SetItemText(row, kCdColFileId, text);
      std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(node.parentKey));
      list_.SetItemText(row, kCdColParentId, text);
      list_.SetItemText(row, kCdColDate, DateText(node));
    }
  }
  // The arrow is shown only when there are rows, and it shows descending because sortAscending was
  // just reset.
  if (arrow_ != nullptr)
    arrow_->SetSortImage(list_.GetItemCount() > 0 ? sortColumn_ : kCdNoSortColumn, app_.sortAscending);
}

// The trailing key is ignored. Named touches only the first row FindItem finds for NAME, and does
// nothing when none is found.
void CCDView::SetItemCheckState(CdCheckRows rows, marks::Mark mark, const std::string& name, std::uint32_t) {
  if (rows == CdCheckRows::Every) {
    for (int row = 0; row < list_.GetItemCount(); ++row) list_.SetStateImage(row, controls::ListStateOf(mark));
    return;
  }
  const int row = list_.FindItem(kNoRow, name);
  if (row != kNoRow) list_.SetStateImage(row, controls::ListStateOf(mark));
}

// Searches from the first row for NAME together with KEY as row data, and returns kNoRow when
// nothing matches.
int CCDView::RowOf(const std::string& name, std::uint32_t key) const {
  return list_.FindItemWithData(kNoRow, name, key);
}

// Unchecked rows are left alone; checked or partly checked rows become unchecked.
void CCDView::UncheckListItem(const std::string& name, std::uint32_t key) {
  const int row = RowOf(name, key);
  if (row == kNoRow) return;
  const int state = list_.GetStateImage(row);
  if (state == controls::kListStateChecked || state == controls::kListStatePartly) {
    list_.SetStateImage(row, controls::kListStateUnchecked);
  }
}

// Any CdGreyRow value other than Grey leaves the row unchanged.
void CCDView::GreyListItem(const std::string& name, std::uint32_t key, CdGreyRow grey) {
  const int row = RowOf(name, key);
  if (row != kNoRow && grey == CdGreyRow::Grey) list_.SetStateImage(row, controls::kListStatePartly);
}

// Each search resumes from the row found before it. The first candidate that also passes the case
// rule is scrolled into view and made hot. Without one, the list is unchanged.
void CCDView::FindListItem(const std::string& name, std::uint32_t key) {
  // Rows equal in case are among those equal without regard to it, in the same order.
  for (int row = RowOf(name, key); row != kNoRow; row = list_.FindItemWithData(row, name, key)) {
    if (SameText(list_.GetItemText(row, kCdColName), name, app_.findMatchCase != 0)) {
      list_.EnsureVisible(row);
      list_.SetHotItem(row);
      return;
    }
  }
}

controls::CheckSummary CCDView::GetListCheckSummary() const { return controls::ListCheckSummary(list_); }

// Unchecked goes to checked (state 1). Checked and partly checked both go to unchecked (state 0)
// and clear allMarked.
void CCDView::ClickRowStateIcon(int row) {
  // With no row, the key sent to the tree is 0.
  const std::uint32_t data = row != kNoRow ? list_.GetItemData(row) : 0;
  const std::string name = list_.GetItemText(row, kCdColName);
  const std::string type = list_.GetItemText(row, kCdColType);
  // Maps the type text to the node type codes: 2 for a folder, 1 for a file, and 0 for anything
  // else.
  const std::uint8_t kind = type == "Dir" ? 2 : type == "File" ? 1 : 0;
  int state = 0;
  if (list_.GetStateImage(row) == controls::kListStateUnchecked) {
    list_.SetStateImage(row, controls::kListStateChecked);
    state = 1;
  } else {
    app_.allMarked = 0;
    list_.SetStateImage(row, controls::kListStateUnchecked);
  }
  if (tree_ == nullptr) return;
  tree_->SetNodeMark(state, data, name, kind);
  // The summary is read after this row's image has changed, so it already counts the click.
  tree_->SyncTreeCheckFromList(state, name, type, GetListCheckSummary(), data);
}

// The marked counts are recomputed after any click on a non-empty list, not only after clicks on a
// state icon.
void CCDView::OnLButtonDown(controls::ListPoint point) {
  if (list_.GetItemCount() == 0) return;
  const controls::ListHit hit = list_.HitTest(point);
  if (hit.flags == controls::kListHitOnStateIcon && hit.row != kNoRow) ClickRowStateIcon(hit.row);
  if (frame_ == nullptr || tree_ == nullptr) return;
  // The counters are zeroed before CountMarked fills them in.
  frame_->markedFolders = frame_->markedFiles = 0;
  frame_->markedBytes = tree_->CountMarked(&frame_->markedFolders, &frame_->markedFiles);
  frame_->UpdateMarkedPane();
  // A selection made up only of zero-size entries leaves this flag false.
  app_.markedBytesFlag = frame_->markedBytes != 0;
}

void CCDView::OnDblclk(int row) {
  if (row == kNoRow || row >= list_.GetItemCount() || tree_ == nullptr) return;
  // Only "Dir" rows open a folder. SelectChildByData looks only among the children of the current
  // selection.
  if (list_.GetItemText(row, kCdColType) == "Dir") tree_->SelectChildByData(list_.GetItemData(row));
}

// Ignored while the frame is busy. Only the first selected row is considered, and its key must
// name a folder.
void CCDView::OnEnterKey() {
  if ((frame_ != nullptr && frame_->busy) || tree_ == nullptr) return;
  const int row = list_.GetNextSelected(kNoRow);
  if (row == kNoRow) return;
  const std::uint32_t data = list_.GetItemData(row);
  if (tree_->FindFolder(data) != nullptr) tree_->SelectChildByData(data);
}

// Any header click clears the Find highlight, but only button 0 sorts. Each sort click flips the
// direction.
void CCDView::OnHeaderItemClick(int column, int button) {
  list_.SetHotItem(kNoRow);
  if (button != 0) return;
  app_.sortAscending = app_.sortAscending ? 0 : 1;
  sortColumn_ = column;
  if (app_.contentsShown && arrow_ != nullptr) arrow_->SetSortImage(column, app_.sortAscending);
  // Name and Type sort as text. Size, ids and Date go through the numeric path.
  if (column == kCdColName || column == kCdColType) {
    SortTextItems(column, app_.sortAscending != 0);
  } else {
    SortNumericItems(column, app_.sortAscending != 0);
  }
}

// Returns 1 when the rows were sorted and 0 when they were not.
int CCDView::SortTextItems(int column, bool ascending, int low, int high) {
  return controls::SortRowsByText(list_, column, ascending, low, high) ? 1 : 0;
}

int CCDView::SortNumericItems(int column, bool ascending, int low, int high) {
  // Dates sort by the moment they stand for, not by their leading number, the day.
  const bool sorted = column == kCdColDate ? controls::SortRowsByDateTime(list_, column, ascending, low, high)
                                           : controls::SortRowsByNumber(list_, column, ascending, low, high);
  return sorted ? 1 : 0;
}

}  // namespace cd::views

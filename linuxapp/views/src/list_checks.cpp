// Check boxes of the list: a click on a row's box, the rows the tree sets, the summary word.
#include "controls/list_checks.h"

#include "linuxviews/list_view.h"
#include "linuxviews/tree_view.h"

namespace ext2::views {

using namespace ext2::core;

using controls::kNoRow;

// The mark becomes a list state image once. CheckRows::All gives it to every row; any other mode
// gives it only to the first row whose name is exactly name.
void CQuarvelVelnoraView::SetItemCheckState(CheckRows mode, marks::Mark mark, const std::string& name) {
  const int state = controls::ListStateOf(mark);
  if (mode == CheckRows::All) {
    for (int row = 0; row < list_.GetItemCount(); ++row) list_.SetStateImage(row, state);
    return;
  }
  // The row lookup ignores case; names on disk do not, so the row must carry the name exactly.
  for (int row = list_.FindItem(kNoRow, name); row != kNoRow; row = list_.FindItem(row, name)) {
    if (list_.GetItemText(row, kColumnName) != name) continue;
    list_.SetStateImage(row, state);
    return;
  }
}

// Only demotes: if the first row with this exact name and inode is checked or partly checked, it
// becomes partly checked (Uncheck::Partly) or unchecked. An unchecked row stays as it is.
void CQuarvelVelnoraView::UpdateItemCheck(const std::string& name, std::uint32_t inode, std::uintptr_t /*treeItem*/,
                                          Uncheck how) {
  for (int row = list_.FindItemWithData(kNoRow, name, inode); row != kNoRow;
       row = list_.FindItemWithData(row, name, inode)) {
    if (list_.GetItemText(row, kColumnName) != name) continue;
    const int state = list_.GetStateImage(row);
    if (state == controls::kListStateChecked || state == controls::kListStatePartly) {
      list_.SetStateImage(row, how == Uncheck::Partly ? controls::kListStatePartly : controls::kListStateUnchecked);
    }
    return;
  }
}

controls::CheckSummary CQuarvelVelnoraView::GetListCheckSummary() const { return controls::ListCheckSummary(list_); }

// State 1 marks the record and anything else unmarks it. Nothing happens without a tree, or when
// no record has both this name and this inode.
void CQuarvelVelnoraView::SetEntryCheck(int state, std::uint32_t inode, const std::string& name) {
  if (tree_ == nullptr) return;
  if (ListedEntry* record = tree_->FindRecord(name, inode))
    record->check = state == 1 ? marks::Mark::Marked : marks::Mark::Unmarked;
}

// Totals are refreshed after any click on a non-empty list, but a check flips only when the click
// hits a row's state icon.
void CQuarvelVelnoraView::OnLButtonDown(controls::ListPoint point) {
  if (list_.GetItemCount() == 0) return;
  const controls::ListHit hit = list_.HitTest(point);
  if (hit.flags == controls::kListHitOnStateIcon && hit.row != kNoRow) FlipRow(hit.row);
  if (tree_ != nullptr) tree_->RefreshMarkedTotals();
}

void CQuarvelVelnoraView::ClickStateIcon(int row) {
  if (row < 0 || row >= list_.GetItemCount()) return;
  FlipRow(row);
  if (tree_ != nullptr) tree_->RefreshMarkedTotals();
}

// An unchecked row becomes checked (state 1); a checked or partly checked row becomes unchecked
// (state 0). The record follows. The tree is told with the summary taken after this row changed,
// so the summary already counts the flip.
void CQuarvelVelnoraView::FlipRow(int row) {
  const std::uint32_t inode = list_.GetItemData(row);
  const std::string name = list_.GetItemText(row, kColumnName);
  const std::string kind = list_.GetItemText(row, kColumnType);
  const int state = list_.GetStateImage(row) == controls::kListStateUnchecked ? 1 : 0;
  list_.SetStateImage(row, state == 1 ? controls::kListStateChecked : controls::kListStateUnchecked);
  // Unchecking anything means Select All has work again.
  if (state == 0) app_.allMarked = 0;
  SetEntryCheck(state, inode, name);
  if (tree_ != nullptr) tree_->SyncTreeCheckFromList(state, name, kind, GetListCheckSummary(), inode);
}

}  // namespace ext2::views

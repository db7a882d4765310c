// Check marks of the folder tree: a click sets a subtree, the folders above settle to checked,
// unchecked or partly checked, and the list view and the marked totals follow.
#include "controls/tree_checks.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "linuxviews/list_view.h"
#include "linuxviews/tree_view.h"

namespace ext2::views {

using namespace ext2::core;

using controls::kNoItem;
using controls::TreeItem;

namespace {

bool IsFolderKind(const std::string& kind) { return kind == "Folder" || kind == "Deleted Folder"; }

// The walk's key of an item: its data and its text.
std::string WalkKey(std::uint32_t inode, const std::string& text) {
  // The inode's raw bytes come first at a fixed width and then the text, so one pair's key never
  // equals another's: inode 5 with "a" and inode 6 with "a" give different keys.
  std::string key(reinterpret_cast<const char*>(&inode), sizeof inode);
  key += text;
  return key;
}

}  // namespace

// State 1 marks the record and any other value unmarks it. The tree image changes only for a
// record that has an item.
void CLeftView::TakeState(ListedEntry& record, int state) {
  record.check = state == 1 ? marks::Mark::Marked : marks::Mark::Unmarked;
  if (record.treeItem != kNoItem) tree_.SetStateImage(record.treeItem, controls::TreeStateOf(record.check));
}

// The record is found by the item's text and data; an item with no such record is left as it is,
// image included.
void CLeftView::SetRecordAndItem(TreeItem item, marks::Mark check) {
  if (ListedEntry* record = FindRecord(tree_.GetItemText(item), tree_.GetItemData(item))) {
    record->check = check;
    tree_.SetStateImage(item, controls::TreeStateOf(check));
  }
}

// An inode of 0 stands for the whole tree, and every record takes the state. Otherwise the
// subtree's folder inodes are gathered, and each record carrying one of them, or having one as its
// parent, takes the state. So the folders and every file directly in them change together.
void CLeftView::CollectCheckedItems(int state, std::uint32_t inode, TreeItem item, std::uint32_t /*parentInode*/) {
  if (inode == 0) {
    for (ListedEntry& record : entries_) TakeState(record, state);
    return;
  }
  // The folders of the subtree, breadth first; an item that repeats the text and data of one
  // already taken is not walked again.
  std::unordered_set<std::string> seen{WalkKey(inode, tree_.GetItemText(item))};
  std::unordered_set<std::uint32_t> inodes{inode};
  std::deque<TreeItem> pending{item};
  while (!pending.empty()) {
    const TreeItem at = pending.front();
    pending.pop_front();
    for (TreeItem c = tree_.GetChild(at); c != kNoItem; c = tree_.GetNext(c)) {
      const std::uint32_t data = tree_.GetItemData(c);
      // A child whose text and data repeat a pair already taken is neither counted nor walked, and
      // nothing below it is reached through it.
      if (!seen.insert(WalkKey(data, tree_.GetItemText(c))).second) continue;
      inodes.insert(data);
      pending.push_back(c);
    }
  }
  const EntryIndex& index = Index();
  // E.g. clicking docs (inode 10), which has no subfolders, leaves inodes {10}: the docs record
  // and its four files take the state.
  for (std::uint32_t folder : inodes) {
    for (std::size_t i : index.WithInode(folder)) TakeState(entries_[i], state);
    for (std::size_t i : index.WithParent(folder)) TakeState(entries_[i], state);
  }
}

controls::CheckSummary CLeftView::SiblingsCheckState(TreeItem item, int state) {
  return controls::SiblingsCheckState(tree_, item, state);
}

// Returns 0 as soon as a file directly in the folder disagrees with d: under AllChecked, any file
// not Marked; under AllUnchecked, any marked file. Subfolders are skipped, and a Mixed d or a
// folder without files gives 1.
int CLeftView::FilesCheckState(std::uint32_t folderInode, controls::CheckSummary d) {
  for (std::size_t i : Index().WithParent(folderInode)) {
    const ListedEntry& record = entries_[i];
    if (record.IsFolder()) continue;
    if (d == controls::CheckSummary::AllChecked && record.check != marks::Mark::Marked) return 0;
    if (d == controls::CheckSummary::AllUnchecked && marks::IsMarked(record.check)) return 0;
  }
  return 1;
}

// One step of the walk. Mixed makes every ancestor partly checked at once and ends the walk.
// Otherwise walkItem_ moves to its parent, which becomes partly checked when its own files
// disagree with d, and checked or unchecked by d when they agree. The walk ends when walkItem_ has
// no parent.
void CLeftView::PropagateCheckUp(controls::CheckSummary d) {
  if (d == controls::CheckSummary::Mixed) {
    for (TreeItem a = tree_.GetParent(walkItem_); a != kNoItem; a = tree_.GetParent(a)) {
      SetRecordAndItem(a, marks::Mark::Partly);
      walkItem_ = a;
    }
    walkDone_ = true;
    return;
  }
  const TreeItem parent = tree_.GetParent(walkItem_);
  if (parent == kNoItem) {
    walkDone_ = true;
    return;
  }
  walkItem_ = parent;
  if (FilesCheckState(tree_.GetItemData(parent), d) == 0) {
    SetRecordAndItem(parent, marks::Mark::Partly);
  } else if (d == controls::CheckSummary::AllChecked) {
    SetRecordAndItem(parent, marks::Mark::Marked);
  } else {
    SetRecordAndItem(parent, marks::Mark::Unmarked);
  }
}

// Each step recomputes the siblings summary around the item the last step reached, so settling
// rises one level per pass until PropagateCheckUp sets walkDone_.
void CLeftView::WalkUp(TreeItem from, int state) {
  walkItem_ = from;
  walkDone_ = false;
  while (!walkDone_) PropagateCheckUp(SiblingsCheckState(walkItem_, state));
}

// A hit on a state icon changes checks and returns false. A click elsewhere on an item collapses
// that item's children, leaving the item itself as it was, and returns true. A click on no item
// returns false.
bool CLeftView::OnLButtonDown(controls::TreePoint point) {
  walkDone_ = false;
  const controls::TreeHit hit = tree_.HitTest(point);
  if (hit.item == kNoItem) return false;
  if ((hit.flags & controls::kHitOnStateIcon) == 0) {
    for (TreeItem c = tree_.GetChild(hit.item); c != kNoItem; c = tree_.GetNext(c)) tree_.Collapse(c);
    return true;
  }
  ClickStateIcon(hit.item);
  return false;
}

void CLeftView::ClickStateIcon(TreeItem item) {
  if (item == kNoItem) return;
  const int image = tree_.GetStateImage(item);
  // Checked or partly checked clears to state 0; unchecked goes to state 1.
  const int state = image == controls::kStateChecked || image == controls::kStatePartly ? 0 : 1;
  if (state == 0) {
    // Something is unmarked now, so Select All has work again.
    app_.allMarked = 0;
  } else {
    // RefreshMarkedTotals below recomputes this flag from the records in any case.
    app_.recoverSelected = 1;
  }
  const TreeItem parent = tree_.GetParent(item);
  // Root's parent inode is passed as 0, and CollectCheckedItems does not use it.
  CollectCheckedItems(state, tree_.GetItemData(item), item, parent != kNoItem ? tree_.GetItemData(parent) : 0);
  const bool isRoot = IsRootItem(item);
  if (!isRoot) WalkUp(item, state);

  if (list_ != nullptr) {
    // A Root click has set every record, so every row takes the state, whatever folder the list
    // shows.
    if (isRoot) {
      list_->SetItemCheckState(CheckRows::All, state == 1 ? marks::Mark::Marked : marks::Mark::Unmarked, std::string());
    } else {
      SyncListAfterClick(item, state);
    }
  }
  RefreshMarkedTotals();
}

// Chooses the rows that show the click by where the selection is. When the selection is the
// clicked item or lies under it, every row is inside the changed subtree. When Root is selected,
// or the item lies below the selection, only the one row on the path to the item changes, taking
// its item's settled state. An item elsewhere leaves the list alone.
void CLeftView::SyncListAfterClick(TreeItem item, int state) {
  const TreeItem selected = tree_.GetSelection();
  if (selected == kNoItem) return;
  const marks::Mark mark = state == 1 ? marks::Mark::Marked : marks::Mark::Unmarked;
  if (SameItem(item, selected)) {
    list_->SetItemCheckState(CheckRows::All, mark, std::string());
    return;
  }
  for (TreeItem a = tree_.GetParent(selected); a != kNoItem; a = tree_.GetParent(a)) {
    if (SameItem(a, item)) {
      list_->SetItemCheckState(CheckRows::All, mark, std::string());
      return;
    }
  }
  if (IsRootItem(selected)) {
    // The row of the first-level folder on the item's path.
    TreeItem top = item;
    // Climbs until top's parent is Root: for Root/pics/deep, the row changed is pics.
    while (tree_.GetParent(top) != kNoItem && tree_.GetParent(tree_.GetParent(top)) != kNoItem)
      top = tree_.GetParent(top);
    list_->SetItemCheckState(CheckRows::Named, controls::MarkOfTreeState(tree_.GetStateImage(top)),
                             tree_.GetItemText(top));
    return;
  }
  // Below the selection: the row of the selection's child on the path to the item.
  std::deque<TreeItem> pending;
  for (TreeItem c = tree_.GetChild(selected); c != kNoItem; c = tree_.GetNext(c)) pending.push_back(c);
  while (!pending.empty()) {
    const TreeItem at = pending.front();
    pending.pop_front();
    if (SameItem(at, item)) {
      TreeItem child = at;
      while (tree_.GetParent(child) != selected) child = tree_.GetParent(child);
      list_->SetItemCheckState(CheckRows::Named, controls::MarkOfTreeState(tree_.GetStateImage(child)),
                               tree_.GetItemText(child));
      return;
    }
    for (TreeItem c = tree_.GetChild(at); c != kNoItem; c = tree_.GetNext(c)) pending.push_back(c);
  }
}

// A folder row's check goes to the child item of the selection with the same name and inode and to
// its whole subtree, and settling starts there. A file row instead sets the selected folder from
// the list's summary: all checked, all unchecked, or partly checked for anything else. Settling
// then starts at the selection.
void CLeftView::SyncTreeCheckFromList(int state, const std::string& name, const std::string& kind,
                                      controls::CheckSummary summary, std::uint32_t inode) {
  const TreeItem selected = tree_.GetSelection();
  if (selected == kNoItem) return;
  TreeItem start = selected;
  if (IsFolderKind(kind)) {
    start = kNoItem;
    for (TreeItem c = tree_.GetChild(selected); c != kNoItem; c = tree_.GetNext(c)) {
      if (tree_.GetItemText(c) == name && tree_.GetItemData(c) == inode) {
        start = c;
        break;
      }
    }
    // A folder row with no matching item under the selection changes nothing in the tree.
    if (start == kNoItem) return;
    CollectCheckedItems(state, inode, start, tree_.GetItemData(selected));
  } else if (summary == controls::CheckSummary::AllChecked) {
    SetRecordAndItem(selected, marks::Mark::Marked);
  } else if (summary == controls::CheckSummary::AllUnchecked) {
    SetRecordAndItem(selected, marks::Mark::Unmarked);
  } else {
    SetRecordAndItem(selected, marks::Mark::Partly);
  }
  WalkUp(start, state);
}

// Every record whose check counts as marked is counted as a folder or a file, and its size goes
// into the byte total, folders included. Either pointer may be null. app_.marked becomes 1 when
// anything is marked.
std::uint64_t CLeftView::CountMarked(int* folders, int* files) {
  std::uint64_t bytes = 0;
  int folderCount = 0, fileCount = 0;
  for (const ListedEntry& record : entries_) {
    if (!marks::IsMarked(record.check)) continue;
    if (record.IsFolder()) {
      ++folderCount;
    } else {
      ++fileCount;
    }
    bytes += record.size;
  }
  if (folders != nullptr) *folders = folderCount;
  if (files != nullptr) *files = fileCount;
  app_.marked = folderCount + fileCount > 0 ? 1 : 0;
  return bytes;
}

// Without a frame, only recoverSelected follows the marks. With one, the counts are written into
// the frame before the pane is redrawn. Recovery is enabled only when the marked bytes are not
// zero, so marking only empty files leaves it off.
void CLeftView::RefreshMarkedTotals() {
  if (frame_ == nullptr) {
    app_.recoverSelected = CountMarked(nullptr, nullptr) != 0 ? 1 : 0;
    return;
  }
  frame_->markedFolders = 0;
  frame_->markedFiles = 0;
  frame_->markedBytes = CountMarked(&frame_->markedFolders, &frame_->markedFiles);
  frame_->UpdateMarkedPane(false, false, nullptr, false);
  app_.recoverSelected = frame_->markedBytes != 0 ? 1 : 0;
}

// allMarked is 1 only when every record, Root's included, is Marked; a single partly checked
// record clears it.
void CLeftView::RecountMarks() {
  RefreshMarkedTotals();
  app_.allMarked =
      std::all_of(entries_.begin(), entries_.end(), [](const ListedEntry& e) { return e.check == marks::Mark::Marked; })
          ? 1
          : 0;
}

void CLeftView::SettleFolderChecks() {
  const EntryIndex& index = Index();
  // From the end of the list, so that a folder's contents are settled before the folder.
  for (std::size_t p = entries_.size(); p-- > 0;) {
    ListedEntry& folder = entries_[p];
    if (!folder.IsFolder()) continue;
    // any is set by a record that is not Unmarked, and all stays true only while every record is
    // Marked. So a folder holding one Marked and one Unmarked entry becomes Partly.
    bool any = false, all = true, contents = false;
    for (std::size_t i : index.WithParent(folder.inode)) {
      // A record listed as its own parent is not counted among its own contents.
      if (i == p) continue;
      contents = true;
      any |= entries_[i].check != marks::Mark::Unmarked;
      all &= entries_[i].check == marks::Mark::Marked;
    }
    // A folder with nothing under it keeps the check it had.
    if (!contents) continue;
    folder.check = all ? marks::Mark::Marked : any ? marks::Mark::Partly : marks::Mark::Unmarked;
    // TreeStateOfCheck shows a check byte beyond the three states as unchecked.
    if (folder.treeItem != kNoItem) tree_.SetStateImage(folder.treeItem, TreeStateOfCheck(folder.check));
  }
}

}  // namespace ext2::views

// The folder tree: the entry list, its items, selection and navigation.
#include "linuxviews/tree_view.h"

#include "linuxviews/list_view.h"

namespace ext2::views {

using namespace ext2::core;

using controls::kNoItem;
using controls::TreeItem;

// A check byte beyond Partly shows as unchecked in the tree.
int TreeStateOfCheck(marks::Mark check) {
  return check <= marks::Mark::Partly ? controls::TreeStateOf(check) : controls::kStateUnchecked;
}

// The control calls back into this view on every selection change. The destructor hands it an
// empty handler, so no call reaches a destroyed view.
CLeftView::CLeftView(controls::TreeControl& tree, AppState& app) : tree_(tree), app_(app) {
  tree_.SetSelectionHandler([this](TreeItem item) { OnSelChanged(item); });
}

CLeftView::~CLeftView() { tree_.SetSelectionHandler({}); }

// Brings index_ up to date with entries_ before each lookup, so the positions it gives index the
// current list.
const EntryIndex& CLeftView::Index() {
  index_.Update(entries_);
  return index_;
}

// Finds the first record with this inode whose name is exactly name; null when none has both.
ListedEntry* CLeftView::FindRecord(const std::string& name, std::uint32_t inode) {
  for (std::size_t i : Index().WithInode(inode)) {
    if (entries_[i].name == name) return &entries_[i];
  }
  return nullptr;
}

bool CLeftView::HasFolderRecord(std::uint32_t inode) {
  for (std::size_t i : Index().WithInode(inode)) {
    if (entries_[i].IsFolder()) return true;
  }
  return false;
}

// The item is placed by InsertSorted under parent with the deleted or live folder images. It
// carries the inode as data and the record's check as state, and the parent is expanded so it
// shows.
TreeItem CLeftView::InsertFolderItem(const EntryNode& entry, const std::string& name, TreeItem parent) {
  const bool deleted = entry.deleted != 0;
  const TreeItem item = tree_.InsertSorted(parent, name, deleted ? kTreeImageDeletedFolder : kTreeImageFolder,
                                           deleted ? kTreeImageDeletedFolderSelected : kTreeImageFolderSelected);
  tree_.SetItemData(item, entry.inode);
  tree_.SetStateImage(item, TreeStateOfCheck(entry.check));
  tree_.Expand(parent);
  return item;
}

// Starts a fresh scan: entries_ begins again with Root's record and the index is reset to match.
// The three mark flags are cleared, since no record is marked yet.
void CLeftView::InsertRootItem() {
  root_ = tree_.InsertSorted(kNoItem, kRootItemText, kTreeImageRoot, kTreeImageRoot);
  tree_.SetItemData(root_, kRootInode);
  tree_.SetStateImage(root_, controls::kStateUnchecked);
  entries_.StartWithRoot(root_);
  index_.Reset();
  app_.allMarked = 0;
  app_.marked = 0;
  app_.recoverSelected = 0;
}

// A folder gets an item under the first folder record with its parent inode, if that record has
// one. Files, and folders without such a parent, get kNoItem. The record is appended either way,
// and a null name becomes an empty one.
void CLeftView::AddEntry(const EntryNode& entry, const char* name) {
  const std::string text = name != nullptr ? name : "";
  TreeItem item = kNoItem;
  if (entry.IsFolder()) {
    for (std::size_t i : Index().WithInode(entry.parentInode)) {
      const ListedEntry& parent = entries_[i];
      if (!parent.IsFolder()) continue;
      // A parent that has no item of its own gives its subfolders none either.
      if (parent.treeItem != kNoItem) item = InsertFolderItem(entry, text, parent.treeItem);
      break;
    }
  }
  ListedEntry& listed = entries_.Append(entry, text.c_str());
  listed.treeItem = item;
}

// The new handle is kept both in the record and in lastInserted_.
TreeItem CLeftView::InsertEntryItem(ListedEntry& entry, TreeItem parent) {
  lastInserted_ = InsertFolderItem(entry, entry.name, parent);
  entry.treeItem = lastInserted_;
  return lastInserted_;
}

// Root's item alone, with no record added and no reset of entries_ or the index.
TreeItem CLeftView::InsertRootOnly() {
  root_ = tree_.InsertSorted(kNoItem, kRootItemText, kTreeImageRoot, kTreeImageRoot);
  tree_.SetItemData(root_, kRootInode);
  tree_.SetStateImage(root_, controls::kStateUnchecked);
  lastInserted_ = root_;
  return root_;
}

void CLeftView::CollapseChildren() {
  // Root is closed meanwhile: a tree lays out everything shown each time a folder closes.
  const bool open = root_ != kNoItem && tree_.IsExpanded(root_);
  if (open) tree_.Collapse(root_);
  // Only Root's direct children are collapsed.
  for (TreeItem c = tree_.GetChild(root_); c != kNoItem; c = tree_.GetNext(c)) tree_.Collapse(c);
  if (open) tree_.Expand(root_);
}

void CLeftView::ExpandAndSelect(bool collapseFirst) {
  if (root_ == kNoItem) return;
  // With collapseFirst, Root is closed before it is opened again.
  if (collapseFirst) tree_.Collapse(root_);
  tree_.Expand(root_);
  // Selecting Root refills the list through the selection handler; fill it here only when the
  // selection stays where it is.
  if (tree_.GetSelection() == root_) {
    if (list_ != nullptr) list_->FillFromEntries(kRootInode);
  } else {
    tree_.Select(root_);
  }
}

void CLeftView::ClearTree() {
  tree_.DeleteAll();
  root_ = kNoItem;
  lastInserted_ = kNoItem;
  // The handles are gone with the items; nothing may reach a deleted item through a record.
  for (ListedEntry& e : entries_) e.treeItem = kNoItem;
  app_.scanned = 0;
}

// Also drops the copy of the full list kept while a mask is on, so hasUnmasked_ is false again.
void CLeftView::FreeEntryLists() {
  entries_.Clear();
  index_.Reset();
  unmasked_.Clear();
  hasUnmasked_ = false;
}

// Looks only at the first folder record with the item's text and inode. Uncheck::Fully clears any
// marked record; Uncheck::Partly turns only a Marked record into Partly. The item's image follows
// the record.
void CLeftView::UncheckEntry(std::uintptr_t treeItem, Uncheck how) {
  if (treeItem == kNoItem) return;
  const std::string text = tree_.GetItemText(treeItem);
  const std::uint32_t inode = tree_.GetItemData(treeItem);
  for (std::size_t i : Index().WithInode(inode)) {
    ListedEntry& record = entries_[i];
    if (!record.IsFolder() || record.name != text) continue;
    if (how == Uncheck::Fully && marks::IsMarked(record.check)) {
      record.check = marks::Mark::Unmarked;
      tree_.SetStateImage(treeItem, controls::kStateUnchecked);
    } else if (how == Uncheck::Partly && record.check == marks::Mark::Marked) {
      record.check = marks::Mark::Partly;
      tree_.SetStateImage(treeItem, controls::kStatePartly);
    }
    return;
  }
}

void CLeftView::SetItemMark(std::uintptr_t treeItem, marks::Mark mark) {
  if (treeItem != kNoItem) tree_.SetStateImage(treeItem, controls::TreeStateOf(mark));
}

// Go Up is off at Root and when nothing is selected. Any other selection refills the list with
// that folder's contents.
void CLeftView::OnSelChanged(TreeItem item) {
  if (item == kNoItem) {
    app_.goUp = 0;
    return;
  }
  app_.goUp = IsRootItem(item) ? 0 : 1;
  if (list_ != nullptr) list_->FillFromEntries(tree_.GetItemData(item));
}

// Selects the parent of the current folder, expanding it first. Nothing happens at Root or without
// a selection.
void CLeftView::GoUp() {
  const TreeItem selected = tree_.GetSelection();
  if (selected == kNoItem || IsRootItem(selected)) return;
  const TreeItem parent = tree_.GetParent(selected);
  if (parent == kNoItem) return;
  tree_.Expand(parent);
  tree_.Select(parent);
}

// Uses the first record with this inode. Returns false when none exists or that record has no
// item, as for a file.
bool CLeftView::SelectEntry(std::uint32_t inode) {
  const EntryIndex::Positions found = Index().WithInode(inode);
  if (found.empty()) return false;
  const TreeItem item = entries_[found.front()].treeItem;
  if (item == kNoItem) return false;
  tree_.Expand(item);
  tree_.Select(item);
  return true;
}

// Only the selection's direct children are searched, by inode. The found folder's children are
// collapsed before it opens, so it shows one level.
bool CLeftView::OpenChildFolder(std::uint32_t inode) {
  const TreeItem selected = tree_.GetSelection();
  if (selected == kNoItem) return false;
  for (TreeItem c = tree_.GetChild(selected); c != kNoItem; c = tree_.GetNext(c)) {
    if (tree_.GetItemData(c) != inode) continue;
    for (TreeItem g = tree_.GetChild(c); g != kNoItem; g = tree_.GetNext(g)) tree_.Collapse(g);
    tree_.Expand(c);
    tree_.Select(c);
    return true;
  }
  return false;
}

// Items are compared by text and data rather than by handle, so two handles with the same folder
// name and inode count as the same.
bool CLeftView::SameItem(TreeItem a, TreeItem b) const {
  return tree_.GetItemText(a) == tree_.GetItemText(b) && tree_.GetItemData(a) == tree_.GetItemData(b);
}

}  // namespace ext2::views

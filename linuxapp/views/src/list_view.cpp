// The list's columns, its rows and their texts, Find's selection and opening folders.
#include "linuxviews/list_view.h"

#include <cstdio>

#include "linuxcore/inode_time.h"
#include "linuxviews/tree_view.h"

namespace ext2::views {

using namespace ext2::core;

using controls::kNoRow;

namespace {

// The texts KindText writes for folders, live or deleted.
bool IsFolderKind(const std::string& kind) { return kind == "Folder" || kind == "Deleted Folder"; }

}  // namespace

// Deleted entries count from kListImageDeletedFolder and others from kListImageFolder, and a file
// takes the image one past its folder image: a deleted file gets kListImageDeletedFolder + 1.
int ListImageOf(const EntryNode& entry) {
  return (entry.deleted != 0 ? kListImageDeletedFolder : kListImageFolder) + (entry.IsFolder() ? 0 : 1);
}

const char* KindText(const EntryNode& entry) {
  if (entry.IsFolder()) return entry.deleted != 0 ? "Deleted Folder" : "Folder";
  return entry.deleted != 0 ? "Deleted File" : "File";
}

// Right-aligned in at least seven characters, so 42 gives five spaces and then 42. The largest
// 64-bit value has twenty digits, which fit in 24 bytes with the terminator.
std::string NumberText(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%7llu", static_cast<unsigned long long>(value));
  return text;
}

CQuarvelVelnoraView::CQuarvelVelnoraView(controls::ListControl& list, AppState& app) : list_(list), app_(app) {}

void CQuarvelVelnoraView::InsertColumns() {
  for (int c = 0; c < kColumnCount; ++c)
    list_.InsertColumn(c, kListColumns[c].heading, kListColumns[c].width, kListColumns[c].align);
}

// Rebuilds the rows for the folder whose inode is key, in the index's order for that parent.
// sortToggle goes back to 0, so the next header click sorts ascending.
void CQuarvelVelnoraView::FillFromEntries(std::uint32_t key) {
  app_.sortToggle = 0;
  list_.DeleteAllItems();
  // The rows come in the drive's order: no column shows the sort arrow.
  if (arrow_ != nullptr) arrow_->SetSortImage(-1, 0);
  list_.SetHotItem(kNoRow);
  list_.SetGridLines(true);
  app_.viewsFilled = 1;
  if (tree_ == nullptr) return;
  const EntryList& entries = tree_->Entries();
  for (std::size_t i : tree_->Index().WithParent(key)) {
    const ListedEntry& e = entries[i];
    // Each row is appended after the last and carries the inode as item data, which Find and
    // folder opening look up later.
    const int row = list_.InsertItem(list_.GetItemCount(), e.name, ListImageOf(e));
    // A check byte beyond the three states (damaged scan data) shows as partly checked.
    list_.SetStateImage(row,
                        e.check <= marks::Mark::Partly ? controls::ListStateOf(e.check) : controls::kListStatePartly);
    list_.SetItemData(row, e.inode);
    list_.SetItemText(row, kColumnType, KindText(e));
    list_.SetItemText(row, kColumnSize, NumberText(e.size));
    list_.SetItemText(row, kColumnFileId, NumberText(e.inode));
    list_.SetItemText(row, kColumnModified, FormatInodeTime(e.modificationTime));
    // The Created column is filled from changeTime.
    list_.SetItemText(row, kColumnCreated, FormatInodeTime(e.changeTime));
    list_.SetItemText(row, kColumnAccessed, FormatInodeTime(e.accessTime));
  }
}

// With scanned at 0, a header click no longer moves the sort arrow.
void CQuarvelVelnoraView::ClearListView() {
  list_.DeleteAllItems();
  list_.SetGridLines(false);
  app_.scanned = 0;
}

// Makes the first row with this name and inode visible and hot. Returns false when no row has
// them, e.g. when the list shows another folder.
bool CQuarvelVelnoraView::SelectItemByNameAndId(const std::string& name, std::uint32_t inode) {
  const bool matchCase = app_.findMatchCase == 1;
  // Rows equal in case are among those equal without regard to it, in the same order.
  for (int row = list_.FindItemWithData(kNoRow, name, inode); row != kNoRow;
       row = list_.FindItemWithData(row, name, inode)) {
    if (matchCase && list_.GetItemText(row, kColumnName) != name) continue;
    list_.EnsureVisible(row);
    list_.SetHotItem(row);
    return true;
  }
  return false;
}

void CQuarvelVelnoraView::OpenRowFolder(int row) {
  if (tree_ != nullptr) tree_->OpenChildFolder(list_.GetItemData(row));
}

// Double clicks outside the rows are ignored, and only rows typed Folder or Deleted Folder open.
void CQuarvelVelnoraView::OnDblclk(int row) {
  if (row < 0 || row >= list_.GetItemCount()) return;
  if (IsFolderKind(list_.GetItemText(row, kColumnType))) OpenRowFolder(row);
}

// Ignored while the frame is busy. Enter opens the first selected row only when some folder record
// has that row's inode.
void CQuarvelVelnoraView::OnKeyDown(bool enter) {
  if (frame_ != nullptr && frame_->busyFlag != 0) return;
  if (!enter) return;
  const int row = list_.GetNextSelected(kNoRow);
  if (row == kNoRow || tree_ == nullptr) return;
  if (tree_->HasFolderRecord(list_.GetItemData(row))) OpenRowFolder(row);
}

}  // namespace ext2::views

// A frame that records what the views tell it, and a tree view with a small way to list entries.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "controls/memory_list_control.h"
#include "controls/memory_tree_control.h"
#include "ext2engine/app_state.h"
#include "ext2engine/ports.h"
#include "linuxviews/list_view.h"
#include "linuxviews/tree_view.h"

namespace ext2::testing {

using namespace ext2::views;

// Serves as both the frame services and the prompts for the views under test. Most calls do
// nothing; it keeps the message boxes it is shown and counts marked-pane updates so tests can
// check them.
struct RecordingFrame : FrameServices, Prompts {
  struct Message {
    std::string text, caption;
  };
  // Every MessageBox call appends its text and caption here, in call order.
  std::vector<Message> messages;
  // Counts UpdateMarkedPane calls whatever their arguments.
  int markedPaneUpdates = 0;

  int AddLogEntry(const char*, const char*, const char*, LogIcon) override { return 0; }
  void StartProgress(int) override {}
  void StartProgressText(int, const char*) override {}
  void StepProgress(int) override {}
  void StepProgressBar() override {}
  void EndProgress() override {}
  void InsertRootItem() override {}
  void AddTreeEntry(const EntryNode&, const char*) override {}
  void SetDrive(CLinuxDrive*) override {}
  void UpdateTotalsPane() override {}
  void UpdateMarkedPane(bool, bool, const char*, bool) override { ++markedPaneUpdates; }
  int PumpMessages() override { return 1; }
  void EnableToolbarButton(ToolbarCommand, bool) override {}
  // Both panes are null, so the fixtures link the views to each other directly through SetListView
  // and SetTreeView.
  TreeViewPort* GetLeftPane() override { return nullptr; }
  ListViewPort* GetRightPane() override { return nullptr; }
  // Prompts raised by the views reach this same object, so their message boxes land in messages.
  Prompts& GetPrompts() override { return *this; }

  // Never blocks: it records the box and always answers OK.
  MessageAnswer MessageBox(const char* text, const char* caption, MessageButtons) override {
    messages.push_back({text, caption});
    return kAnswerOk;
  }
  void ShowCaution(CautionKind) override {}
  // Confirm and both existence checks always answer false.
  bool Confirm(ConfirmKind) override { return false; }
  bool FileExists(const std::string&, const std::string&, std::uint32_t) override { return false; }
  bool ScanFileExists(const std::string&, std::uint8_t, std::uint32_t) override { return false; }
};

// Only kind, inode, parent inode and the deleted flag are set; every other field keeps EntryNode's
// default. The tests pass 1 as deleted for entries listed as deleted.
inline EntryNode Folder(std::uint32_t inode, std::uint32_t parent, std::uint32_t deleted = 0) {
  EntryNode e;
  e.kind = kKindFolder;
  e.inode = inode;
  e.parentInode = parent;
  e.deleted = deleted;
  return e;
}

// Like Folder, but also sets the size, which the list prints in its size column.
inline EntryNode File(std::uint32_t inode, std::uint32_t parent, std::uint64_t size = 0, std::uint32_t deleted = 0) {
  EntryNode e;
  e.kind = kKindFile;
  e.inode = inode;
  e.parentInode = parent;
  e.size = size;
  e.deleted = deleted;
  return e;
}

// A tree view on an in-memory control, wired to a recording frame.
struct TreeFixture {
  // Members are initialised in declaration order, so tree and app exist before view is built from
  // them.
  controls::MemoryTreeControl tree;
  AppState app;
  RecordingFrame frame;
  CLeftView view{tree, app};

  // The frame is attached before the root is inserted, so the root insertion already has a frame
  // to report to.
  TreeFixture() {
    view.SetFrame(&frame);
    view.InsertRootItem();
  }

  void Add(const EntryNode& e, const std::string& name) { view.AddEntry(e, name.c_str()); }

  // Linear search for the first entry with exactly this name; with duplicate names the first one
  // added wins. It throws instead of returning a reference, so a misspelt name fails the test.
  const ListedEntry& Record(const std::string& name) {
    for (const ListedEntry& e : view.Entries()) {
      if (e.name == name) return e;
    }
    throw std::runtime_error("no record " + name);
  }
  controls::TreeItem Item(const std::string& name) { return Record(name).treeItem; }
  int Image(const std::string& name) { return tree.GetStateImage(Item(name)); }
  // The tests read 0 as unchecked, 1 as checked and 2 as partly checked.
  int Check(const std::string& name) { return static_cast<int>(Record(name).check); }
};

// Both views, wired to each other and to the frame as the main window wires them.
struct ViewsFixture : TreeFixture {
  // Declared before listView, which is built on it.
  controls::MemoryListControl list;
  CQuarvelVelnoraView listView{list, app};

  // Columns go in first, then each view is pointed at the other and at the shared frame.
  ViewsFixture() {
    listView.InsertColumns();
    listView.SetTreeView(&view);
    listView.SetFrame(&frame);
    view.SetListView(&listView);
  }

  void Select(const std::string& folder) { tree.Select(Item(folder)); }
  // Returns the first row whose name text matches exactly, or kNoRow if none does.
  int Row(const std::string& name) {
    for (int r = 0; r < list.GetItemCount(); ++r) {
      if (list.GetItemText(r, kColumnName) == name) return r;
    }
    return controls::kNoRow;
  }
  int RowState(const std::string& name) { return list.GetStateImage(Row(name)); }
  // Returns the column's texts in the current row order, so a sort's result can be compared as a
  // whole vector.
  std::vector<std::string> Column(int column) {
    std::vector<std::string> texts;
    for (int r = 0; r < list.GetItemCount(); ++r) texts.push_back(list.GetItemText(r, column));
    return texts;
  }
};

}  // namespace ext2::testing

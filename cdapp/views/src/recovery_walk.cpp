// The tree's side of a recovery: the walk over the folders in the tree's order and along its
// marks, handing each folder to the engine's writer, and the marks a recovery leaves behind. The
// walk keeps its own stack of folders: no recursion a deep tree could drive past the stack.
#include <vector>

#include "cdengine/recovery.h"
#include "cdviews/tree_view.h"

namespace cd::views {

using controls::kNoItem;
using controls::TreeItem;

namespace {

bool IsMarkedImage(int image) { return marks::IsMarked(controls::MarkOfTreeState(image)); }

class RecoveryWalk {
 public:
  RecoveryWalk(CdTreeView& view, CdListViewPort* list, CdRecoveryWriter& writer, TreeItem& underRecovery)
      : view_(view),
        tree_(view.Tree()),
        root_(view.RootItem()),
        list_(list),
        writer_(writer),
        mode_(writer.Mode()),
        underRecovery_(underRecovery) {}

  void Run();

 private:
  bool Marked(TreeItem item) const { return IsMarkedImage(tree_.GetStateImage(item)); }
  // ITEM and, unless it is Root or the mode is Recover Deleted, the folders below it.
  void RecoverSubtree(TreeItem start);
  // Hands ITEM's folder to the writer and settles its mark once its files are done.
  CdFolderEntered Enter(TreeItem item);
  // A folder done shows unchecked, in the tree and in the list, and its node is unmarked.
  void Uncheck(TreeItem item);
  // A folder left with work shows partly checked, in the tree and in the list, and its node too.
  void Grey(TreeItem item);
  // Whether a file in folder ITEM or below it is marked.
  bool HoldsMarkedFiles(TreeItem item);

  CdTreeView& view_;
  controls::TreeControl& tree_;
  const TreeItem root_;
  CdListViewPort* list_;
  CdRecoveryWriter& writer_;
  const RecoverMode mode_;
  TreeItem& underRecovery_;
  // Folders holding a marked file that was not written, in the order they were entered.
  std::vector<TreeItem> foldersWithUnwritten_;
};

CdFolderEntered RecoveryWalk::Enter(TreeItem item) {
  const bool marked = Marked(item);
  // The writer goes into the folder's files unless Stop has ended the walk.
  if (!writer_.StopEnds() && (mode_ != kRecoverMarked || marked)) underRecovery_ = item;
  const CdFolderEntered entered =
      writer_.EnterFolder(tree_.GetItemText(item), tree_.GetItemData(item), marked, item == root_);
  if (!entered.filesDone) return entered;
  if (entered.markedLeft) foldersWithUnwritten_.push_back(item);
  if (mode_ == kRecoverDeleted) return entered;  // it writes no marked entries: the marks stay
  if (mode_ == kRecoverMarked) {
    writer_.UpdateMarkedPane();
    const TreeItem parent = tree_.GetParent(item);
    if (parent != kNoItem && parent != root_) Uncheck(item);
  } else if (Marked(item)) {
    writer_.UpdateMarkedPane();
    tree_.SetStateImage(item, controls::kStateUnchecked);
  }
  return entered;
}

void RecoveryWalk::RecoverSubtree(TreeItem start) {
  struct Level {
    TreeItem nextChild;
    bool opened;
  };
  const CdFolderEntered first = Enter(start);
  if (!first.walkGoesOn) return;
  const bool visitChildren = start != root_ && mode_ != kRecoverDeleted;
  std::vector<Level> stack{{visitChildren ? tree_.GetChild(start) : kNoItem, first.opened}};
  while (!stack.empty()) {
    Level& top = stack.back();
    TreeItem next = kNoItem;
    while (top.nextChild != kNoItem) {
      const TreeItem child = top.nextChild;
      top.nextChild = tree_.GetNext(child);
      if (writer_.StopEnds()) continue;
      if (mode_ == kRecoverMarked && !Marked(child)) continue;
      next = child;
      break;
    }
    if (next == kNoItem) {
      if (stack.back().opened) writer_.LeaveFolder();
      stack.pop_back();
      continue;
    }
    const CdFolderEntered entered = Enter(next);
    if (entered.walkGoesOn) stack.push_back({tree_.GetChild(next), entered.opened});
  }
}

void RecoveryWalk::Uncheck(TreeItem item) {
  tree_.SetStateImage(item, controls::kStateUnchecked);
  if (list_ != nullptr) list_->UncheckListItem(tree_.GetItemText(item), tree_.GetItemData(item));
  view_.UnmarkFolder(item);
}

void RecoveryWalk::Grey(TreeItem item) {
  tree_.SetStateImage(item, controls::kStatePartly);
  if (list_ != nullptr) list_->GreyListItem(tree_.GetItemText(item), tree_.GetItemData(item), CdGreyRow::Grey);
  if (TreeItemNode* node = view_.FolderOfItem(item)) node->mark = marks::Mark::Partly;
}

bool RecoveryWalk::HoldsMarkedFiles(TreeItem item) {
  std::vector<TreeItem> pending{item};
  while (!pending.empty()) {
    const TreeItem folder = pending.back();
    pending.pop_back();
    for (std::uint32_t i : view_.ChildrenOf(tree_.GetItemData(folder))) {
      if (view_.Nodes()[i].type == 1 && view_.Nodes()[i].mark == marks::Mark::Marked) return true;
    }
    for (TreeItem c = tree_.GetChild(folder); c != kNoItem; c = tree_.GetNext(c)) pending.push_back(c);
  }
  return false;
}

void RecoveryWalk::Run() {
  if (mode_ != kRecoverMarked || Marked(root_)) RecoverSubtree(root_);
  for (TreeItem child = tree_.GetChild(root_); child != kNoItem; child = tree_.GetNext(child)) {
    if (Marked(child)) {
      RecoverSubtree(child);
      if (mode_ != kRecoverDeleted) Uncheck(child);
    } else if (mode_ != kRecoverMarked) {
      RecoverSubtree(child);
    }
    if (writer_.StopAsked()) break;
    writer_.LeaveFolders();
  }
  if (!writer_.StopAsked()) {
    if (mode_ != kRecoverDeleted && tree_.GetStateImage(root_) == controls::kStatePartly) {
      tree_.SetStateImage(root_, controls::kStateUnchecked);
    }
  } else {
    // Grey the top-level folder that was in progress, only while it still holds marked files: a
    // stopped Recover All of unmarked files marks nothing.
    TreeItem item = underRecovery_;
    while (item != kNoItem && tree_.GetParent(item) != kNoItem && tree_.GetParent(item) != root_) {
      item = tree_.GetParent(item);
    }
    if (item != kNoItem && item != root_ && HoldsMarkedFiles(item)) Grey(item);
  }
  if (mode_ != kRecoverDeleted) {
    // Folders holding a marked file that was not written keep a mark, and so do the folders above
    // them, so that the next Recover Selected reaches the file.
    for (TreeItem item : foldersWithUnwritten_) {
      for (TreeItem f = item; f != kNoItem; f = tree_.GetParent(f)) Grey(f);
    }
    if (Marked(root_)) tree_.SetStateImage(root_, controls::kStatePartly);
  }
}

}  // namespace

bool CdTreeView::WalkRecovery(CdRecoveryWriter& writer) {
  if (rootItem_ == kNoItem) return false;
  RecoveryWalk(*this, list_, writer, itemUnderRecovery_).Run();
  return true;
}

}  // namespace cd::views

// Check marks of the CD tree: a click marks a subtree, the folders above settle to checked,
// unchecked or partly checked, and the list view is brought in step.
#include "controls/tree_checks.h"

#include <deque>
#include <unordered_set>

#include "cdviews/tree_view.h"

namespace cd::views {

using controls::kNoItem;
using controls::TreeItem;

// State 1 marks the node and any other value unmarks it. Only nodes with a tree item (folders)
// have an image to update; files have no item.
void CdTreeView::SetMark(TreeItemNode& node, int state) {
  node.mark = state == 1 ? marks::Mark::Marked : marks::Mark::Unmarked;
  if (node.treeItem != kNoItem) tree_.SetStateImage(node.treeItem, controls::TreeStateOf(node.mark));
}

// The key argument is ignored. For Root every node in the list is set, at a cost linear in the
// node count.
void CdTreeView::MarkSubtree(int state, std::uint32_t /*key*/, TreeItem item) {
  if (item == rootItem_) {
    for (auto& node : nodes_) SetMark(node, state);
    return;
  }
  // ITEM and every item below it, breadth first: their folders and what lies directly in them.
  std::unordered_set<std::uint32_t> keys;
  // Gathers the keys of ITEM and of each folder item below it. Every node whose parentKey is one
  // of those keys is then set, which covers the files directly inside. The set keeps a key reached
  // twice from being processed twice.
  std::deque<TreeItem> pending{item};
  while (!pending.empty()) {
    const TreeItem t = pending.front();
    pending.pop_front();
    if (t == kNoItem) continue;
    if (TreeItemNode* folder = FolderOfItem(t)) SetMark(*folder, state);
    keys.insert(tree_.GetItemData(t));
    for (TreeItem c = tree_.GetChild(t); c != kNoItem; c = tree_.GetNext(c)) pending.push_back(c);
  }
  for (std::uint32_t k : keys) {
    if (auto it = byParent_.find(k); it != byParent_.end()) {
      for (std::uint32_t i : it->second) SetMark(nodes_[i], state);
    }
  }
}

// Only 0 and 1 are accepted. Any other state gives nullopt, which stops SettleAncestors at once.
std::optional<controls::CheckSummary> CdTreeView::SiblingsCheckState(TreeItem item, int state) {
  if (state != 0 && state != 1) return std::nullopt;
  return controls::SiblingsCheckState(tree_, item, state);
}

// Only files directly under KEY are checked; subfolders are ignored. A folder with no files
// returns 1. For AllChecked a file must be exactly Marked; for AllUnchecked any mark that IsMarked
// accepts fails the test.
int CdTreeView::AreChildFilesMarked(std::uint32_t key, controls::CheckSummary kind) {
  for (std::uint32_t i : ChildrenOf(key)) {
    const TreeItemNode& node = nodes_[i];
    if (node.type != 1) continue;
    if (kind == controls::CheckSummary::AllChecked && node.mark != marks::Mark::Marked) return 0;
    if (kind == controls::CheckSummary::AllUnchecked && marks::IsMarked(node.mark)) return 0;
  }
  return 1;
}

// Each call with AllChecked or AllUnchecked climbs one level, so SettleAncestors then looks at the
// parent's siblings. Mixed greys every ancestor in a single call. When the top is reached, level_
// equals the depth of the starting item below Root: a direct child of Root ends with level_ 1.
void CdTreeView::PropagateCheckUp(controls::CheckSummary kind) {
  if (kind == controls::CheckSummary::Mixed) {
    for (;;) {
      const TreeItem parent = tree_.GetParent(walkItem_);
      if (parent == kNoItem) {
        walkFinished_ = 1;
        return;
      }
      ++level_;
      if (TreeItemNode* node = FolderOfItem(parent)) {
        node->mark = marks::Mark::Partly;
        tree_.SetStateImage(parent, controls::kStatePartly);
      }
      walkItem_ = parent;
    }
  }
  if (kind != controls::CheckSummary::AllChecked && kind != controls::CheckSummary::AllUnchecked) return;
  const TreeItem parent = tree_.GetParent(walkItem_);
  if (parent == kNoItem) {
    walkFinished_ = 1;
    return;
  }
  ++level_;
  walkItem_ = parent;
  TreeItemNode* node = FolderOfItem(parent);
  if (node == nullptr) return;
  // A parent whose siblings all agree still goes partly checked if its own files disagree. For
  // example, checking every subfolder of a folder that holds an unmarked file leaves that folder
  // grey.
  if (AreChildFilesMarked(tree_.GetItemData(parent), kind) == 1) {
    node->mark = kind == controls::CheckSummary::AllChecked ? marks::Mark::Marked : marks::Mark::Unmarked;
    tree_.SetStateImage(parent, controls::TreeStateOf(node->mark));
  } else {
    node->mark = marks::Mark::Partly;
    tree_.SetStateImage(parent, controls::kStatePartly);
  }
}

// Ancestors are tried first, so 1 wins over 2. Code 2 includes the caret itself and anything below
// it, searched breadth first. Code 3 means the item was found nowhere on either path.
std::uint8_t CdTreeView::LocateRelativeToCaret(std::uint32_t key, const std::string& name) {
  const TreeItem caret = tree_.GetSelection();
  for (TreeItem p = tree_.GetParent(caret); p != kNoItem; p = tree_.GetParent(p)) {
    if (tree_.GetItemText(p) == name && tree_.GetItemData(p) == key) return 1;
  }
  std::deque<TreeItem> pending{caret};
  while (!pending.empty()) {
    const TreeItem t = pending.front();
    pending.pop_front();
    if (t == kNoItem) continue;
    if (tree_.GetItemText(t) == name && tree_.GetItemData(t) == key) return 2;
    for (TreeItem c = tree_.GetChild(t); c != kNoItem; c = tree_.GetNext(c)) pending.push_back(c);
  }
  return 3;
}

// The order matters: subtree, then ancestors, then list, then counts. The list step reads the
// images SettleAncestors has just settled.
void CdTreeView::ClickStateIcon(TreeItem item) {
  if (item == kNoItem) return;
  level_ = 0;
  walkFinished_ = 0;
  // Checked and partly checked items both become unchecked.
  const int newState = tree_.GetStateImage(item) == controls::kStateUnchecked ? 1 : 0;
  if (newState == 0) app_.allMarked = 0;
  const std::uint32_t data = tree_.GetItemData(item);
  const std::string text = tree_.GetItemText(item);
  MarkSubtree(newState, data, item);
  // The tree's root is known by its item: a disc folder may carry the same text.
  const bool clickedRoot = item == rootItem_;
  if (!clickedRoot) {
    walkItem_ = item;
    SettleAncestors(newState);
  }

  // Bring the list (the caret item's children) in step.
  if (list_ != nullptr) {
    const marks::Mark mark = newState == 1 ? marks::Mark::Marked : marks::Mark::Unmarked;
    const TreeItem caret = tree_.GetSelection();
    const bool caretIsRoot = caret != kNoItem && caret == rootItem_;
    if (clickedRoot || caret == item) {
      list_->SetItemCheckState(CdCheckRows::Every, mark, std::string(), 0);
    } else if (level_ == 1) {
      if (caretIsRoot) {
        list_->SetItemCheckState(CdCheckRows::Named, mark, text, data);
      } else if (LocateRelativeToCaret(data, text) == 1) {
        list_->SetItemCheckState(CdCheckRows::Every, mark, std::string(), 0);
      }
    } else if (caretIsRoot) {
      // Climbs to the ancestor whose parent is Root, because that is the row Root's list shows.
      // The row takes that ancestor's settled image, not the clicked state.
      TreeItem top = item;
      while (tree_.GetParent(top) != kNoItem && tree_.GetParent(tree_.GetParent(top)) != kNoItem)
        top = tree_.GetParent(top);
      list_->SetItemCheckState(CdCheckRows::Named, controls::MarkOfTreeState(tree_.GetStateImage(top)),
                               tree_.GetItemText(top), tree_.GetItemData(top));
    } else {
      // When the item is below the caret, the caret's child on the path to the item takes its
      // settled image. When it is elsewhere (3), no row shows it.
      const std::uint8_t where = LocateRelativeToCaret(data, text);
      if (where == 1) {
        list_->SetItemCheckState(CdCheckRows::Every, mark, std::string(), 0);
      } else if (where == 2) {
        TreeItem child = item;
        while (child != kNoItem && tree_.GetParent(child) != caret) child = tree_.GetParent(child);
        if (child != kNoItem) {
          list_->SetItemCheckState(CdCheckRows::Named, controls::MarkOfTreeState(tree_.GetStateImage(child)),
                                   tree_.GetItemText(child), tree_.GetItemData(child));
        }
      }
    }
  }

  // The counts come from the whole node list, not only from the clicked subtree.
  if (frame_ != nullptr) {
    frame_->markedFolders = frame_->markedFiles = 0;
    frame_->markedBytes = CountMarked(&frame_->markedFolders, &frame_->markedFiles);
    frame_->UpdateMarkedPane();
    app_.markedBytesFlag = frame_->markedBytes != 0;
  } else {
    app_.markedBytesFlag = CountMarked(nullptr, nullptr) != 0;
  }
}

// Returns true only when a state icon on an actual item was hit and handled.
bool CdTreeView::OnLButtonDown(controls::TreePoint point) {
  const controls::TreeHit hit = tree_.HitTest(point);
  if (!(hit.flags & controls::kHitOnStateIcon) || hit.item == kNoItem) return false;
  ClickStateIcon(hit.item);
  return true;
}

// For a file row, the caret folder takes the list's summary: all checked, all unchecked, or partly
// otherwise. The walk up then starts from the caret. For a folder row, the matching child of the
// caret is marked with its subtree and the walk starts there. Any other type text does nothing.
void CdTreeView::SyncTreeCheckFromList(int state, const std::string& name, const std::string& typeText,
                                       controls::CheckSummary summary, std::uint32_t key) {
  const TreeItem caret = tree_.GetSelection();
  if (caret == kNoItem) return;
  if (typeText == "File") {
    const int image = summary == controls::CheckSummary::AllChecked     ? controls::kStateChecked
                      : summary == controls::CheckSummary::AllUnchecked ? controls::kStateUnchecked
                                                                        : controls::kStatePartly;
    tree_.SetStateImage(caret, image);
    if (TreeItemNode* folder = FolderOfItem(caret)) folder->mark = controls::MarkOfTreeState(image);
    walkItem_ = caret;
  } else if (typeText == "Dir") {
    TreeItem child = kNoItem;
    for (TreeItem c = tree_.GetChild(caret); c != kNoItem; c = tree_.GetNext(c)) {
      if (tree_.GetItemText(c) == name && tree_.GetItemData(c) == key) {
        child = c;
        break;
      }
    }
    if (child == kNoItem) return;
    MarkSubtree(state, key, child);
    walkItem_ = child;
  } else {
    return;
  }
  level_ = 0;
  walkFinished_ = 0;
  SettleAncestors(state);
}

// Each pass settles one more ancestor, or all of them for Mixed. It ends when PropagateCheckUp
// reaches the top or the state is rejected.
void CdTreeView::SettleAncestors(int state) {
  while (!walkFinished_) {
    const std::optional<controls::CheckSummary> siblings = SiblingsCheckState(walkItem_, state);
    if (!siblings) return;
    PropagateCheckUp(*siblings);
  }
}

}  // namespace cd::views

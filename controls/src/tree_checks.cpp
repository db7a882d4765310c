// The check-mark rule both folder trees share.
#include "controls/tree_checks.h"

namespace controls {

// Every sibling is checked, ITEM included. For state 1, any unchecked or partly checked sibling
// makes the result Mixed. For state 0, any checked or partly checked one does. A top-level item,
// having no parent, skips the check.
CheckSummary SiblingsCheckState(const TreeControl& tree, TreeItem item, int state) {
  const TreeItem parent = tree.GetParent(item);
  if (parent != kNoItem) {
    for (TreeItem c = tree.GetChild(parent); c != kNoItem; c = tree.GetNext(c)) {
      const int image = tree.GetStateImage(c);
      if (state == 1 && (image == kStateUnchecked || image == kStatePartly)) return CheckSummary::Mixed;
      if (state == 0 && (image == kStateChecked || image == kStatePartly)) return CheckSummary::Mixed;
    }
  }
  return state == 1 ? CheckSummary::AllChecked : CheckSummary::AllUnchecked;
}

}  // namespace controls

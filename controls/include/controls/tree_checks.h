// The check-mark rule both folder trees share: what the children of a folder say of it once one
// of them has taken a new check state.
#pragma once

#include "controls/list_checks.h"
#include "controls/tree_control.h"

namespace controls {

// What the children of ITEM's parent (ITEM among them) say of it after ITEM took STATE (1 checked,
// 0 unchecked): Mixed when one shows another state or partly checked; otherwise AllChecked for
// STATE 1 and AllUnchecked for any other STATE. An item without a parent has none to differ.
CheckSummary SiblingsCheckState(const TreeControl& tree, TreeItem item, int state);

}  // namespace controls

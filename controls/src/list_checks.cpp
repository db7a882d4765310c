/*
 * Counts each row's state image by kind; a summary other than Mixed needs one kind to cover every
 * row, so rows with any other image give Mixed.
 */
#include "controls/list_checks.h"

namespace controls {

CheckSummary ListCheckSummary(const ListControl& list) {
  const int rows = list.GetItemCount();
  int unchecked = 0, checked = 0, partly = 0;
  for (int row = 0; row < rows; ++row) {
    switch (list.GetStateImage(row)) {
      case kListStateUnchecked:
        ++unchecked;
        break;
      case kListStateChecked:
        ++checked;
        break;
      case kListStatePartly:
        ++partly;
        break;
      default:
        break;
    }
  }
  // With no rows all counts equal zero, so AllUnchecked comes first.
  if (unchecked == rows) return CheckSummary::AllUnchecked;
  if (checked == rows) return CheckSummary::AllChecked;
  if (partly == rows) return CheckSummary::AllPartly;
  return CheckSummary::Mixed;
}

}  // namespace controls

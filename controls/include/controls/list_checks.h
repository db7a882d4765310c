// What the check marks of a file list say as a whole, as both programs' lists hand it to their
// folder tree.
#pragma once

#include <cstdint>

#include "controls/list_control.h"

namespace controls {

// What the check marks of a set of rows say as a whole.
enum class CheckSummary : std::uint8_t { AllUnchecked, AllChecked, AllPartly, Mixed };

// AllUnchecked when every row is unchecked (also for no rows), AllChecked when every row is
// checked, AllPartly when every row is partly checked, otherwise Mixed. A row without a check
// mark counts as none of them.
CheckSummary ListCheckSummary(const ListControl& list);

}  // namespace controls

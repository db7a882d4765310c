// The check mark of a scanned folder or file, as both engines' records keep it, the views change it
// and the tree and list controls show it (each control maps it to its own state images, in one
// place: controls/tree_control.h and controls/list_control.h). A row or item without a check box
// has no mark: that is the controls' own state, not a mark.
#pragma once

#include <cstdint>

namespace marks {

// The values are the bytes the records have always held, and the ext2 scan-information file stores.
enum class Mark : std::uint8_t { Unmarked = 0, Marked = 1, Partly = 2 };

// Marked or partly marked: something in it is chosen.
constexpr bool IsMarked(Mark mark) { return mark == Mark::Marked || mark == Mark::Partly; }

}  // namespace marks

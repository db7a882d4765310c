// The keys a main frame keeps from its own windows (its key hook sees them first).
#pragma once

#include <wx/defs.h>

namespace controls {

// Enter, of the main keys or the keypad.
constexpr bool IsEnterKey(int key) { return key == WXK_RETURN || key == WXK_NUMPAD_ENTER; }

// True when the main frame swallows KEY, a wx key code: Escape and Enter always, F1 to F12 unless
// FUNCTION_KEYS_PASS (a program lets them through once its contents can use them).
constexpr bool FrameSwallowsKey(int key, bool functionKeysPass) {
  if (key == WXK_ESCAPE || IsEnterKey(key)) return true;
  return !functionKeysPass && key >= WXK_F1 && key <= WXK_F12;
}

}  // namespace controls

// The keys a main frame swallows: Escape and both Enters always, F1 to F12 until the program lets
// them through, any other key never.
#include "controls/wx/frame_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameKeys, SwallowedKeys) {
  const struct {
    int key;
    bool swallowedWhileHeld, swallowedOncePassing;
  } cases[] = {
      {WXK_ESCAPE, true, true}, {WXK_RETURN, true, true}, {WXK_NUMPAD_ENTER, true, true}, {WXK_F1, true, false},
      {WXK_F3, true, false},    {WXK_F12, true, false},   {WXK_F13, false, false},        {'A', false, false},
      {WXK_TAB, false, false},  {WXK_DOWN, false, false}, {WXK_NUMPAD_F1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(controls::FrameSwallowsKey(c.key, false), c.swallowedWhileHeld);
    EXPECT_EQ(controls::FrameSwallowsKey(c.key, true), c.swallowedOncePassing);
  }
  EXPECT_TRUE(controls::IsEnterKey(WXK_NUMPAD_ENTER));
  EXPECT_FALSE(controls::IsEnterKey(WXK_SPACE));
}

}  // namespace

// The window ids of the programs' commands: each block onto its own ids below the toolkit's limit,
// the small commands as they are, and back; a command outside them has no window id.
#include "controls/wx/command_ids.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <stdexcept>

namespace {

using controls::CommandOfWxId;
using controls::kNoCommand;
using controls::WxIdOf;

// A constant expression maps at build time.
static_assert(WxIdOf(104) == 104);
static_assert(WxIdOf(32775) == 10775);
static_assert(CommandOfWxId(WxIdOf(57667)) == 57667);

TEST(CommandIds, EachBlockMapsOntoItsOwnIdsAndBack) {
  const struct {
    int command, wxId;
  } cases[] = {
      {1, 1},         {104, 104},     {wxID_LOWEST - 1, wxID_LOWEST - 1},
      {32768, 10768}, {32771, 10771}, {32811, 10811},
      {33343, 11343}, {57344, 11344}, {57664, 11664},
      {57667, 11667}, {58391, 12391}, {59392, 12392},
      {59411, 12411}, {59999, 12999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(WxIdOf(c.command), c.wxId);
    EXPECT_EQ(CommandOfWxId(c.wxId), c.command);
  }
}

TEST(CommandIds, NoTwoCommandsShareAnIdAndNoneIsTheToolkitsOwn) {
  std::set<int> ids;
  int commands = 0;
  auto add = [&](int command) {
    const int id = WxIdOf(command);
    ++commands;
    ids.insert(id);
    EXPECT_GT(id, 0) << command;
    EXPECT_LT(id, 0x7FFF) << command;
    EXPECT_FALSE(id >= wxID_LOWEST && id <= wxID_HIGHEST) << command;
  };
  for (int command = controls::kFirstKeptId; command <= controls::kLastKeptId; ++command) add(command);
  for (const controls::CommandIdBlock& block : controls::kCommandIdBlocks) {
    for (int command = block.firstCommand; command < block.firstCommand + block.count; ++command) add(command);
  }
  EXPECT_EQ(static_cast<int>(ids.size()), commands);
}

TEST(CommandIds, ACommandOutsideTheBlocksHasNoWindowId) {
  for (int command : std::initializer_list<int>{0, -1, wxID_LOWEST, wxID_OK, wxID_HIGHEST, 32000, 32767, 33344, 57343,
                                                58392, 59391, 60000}) {
    SCOPED_TRACE(command);
    EXPECT_THROW(WxIdOf(command), std::out_of_range);
  }
  // A window id no command maps onto (a dialog's button, a window of its own) has no command.
  for (int id : std::initializer_list<int>{0, -1, wxID_ANY, wxID_OK, wxID_HIGHEST, 10767, 13000, 32768}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(CommandOfWxId(id), kNoCommand);
  }
}

}  // namespace

// Commands and the window ids they go by. Both programs number their commands in three blocks
// (32768.., 57344.., 59392..), above what a window id may be (ids stay below 0x7FFF); each block
// maps onto one of the window ids from 10768 on, in the same order. A few small commands (below
// the toolkit's own ids, wxID_LOWEST) are their own window ids. Any other command has no window id:
// asking for one throws, which a constant expression turns into a build error.
#pragma once

#include <wx/defs.h>

#include <stdexcept>

namespace controls {

// A block of commands and the window ids it maps onto.
struct CommandIdBlock {
  int firstCommand;
  int firstWxId;
  int count;
};

inline constexpr CommandIdBlock kCommandIdBlocks[] = {
    {32768, 10768, 576},   // 32768..33343 -> 10768..11343
    {57344, 11344, 1048},  // 57344..58391 -> 11344..12391
    {59392, 12392, 608},   // 59392..59999 -> 12392..12999
};

// The small commands that are their own window ids: 1 up to the toolkit's ids.
inline constexpr int kFirstKeptId = 1;
inline constexpr int kLastKeptId = wxID_LOWEST - 1;

// What CommandOfWxId answers for a window id no command maps onto.
inline constexpr int kNoCommand = 0;

// COMMAND's window id; throws std::out_of_range for a command without one.
constexpr int WxIdOf(int command) {
  if (command >= kFirstKeptId && command <= kLastKeptId) return command;
  for (const CommandIdBlock& block : kCommandIdBlocks) {
    if (command >= block.firstCommand && command < block.firstCommand + block.count) {
      return block.firstWxId + (command - block.firstCommand);
    }
  }
  throw std::out_of_range("a command without a window id");
}

// The command of window id ID, or kNoCommand (any window's id, the toolkit's own among them).
constexpr int CommandOfWxId(int id) {
  if (id >= kFirstKeptId && id <= kLastKeptId) return id;
  for (const CommandIdBlock& block : kCommandIdBlocks) {
    if (id >= block.firstWxId && id < block.firstWxId + block.count) return block.firstCommand + (id - block.firstWxId);
  }
  return kNoCommand;
}

}  // namespace controls

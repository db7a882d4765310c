// What the window tests share: a shown frame to put controls in, pumping the event loop, and the
// clock the timed tests read.
#pragma once

#include <wx/frame.h>

#include <chrono>

namespace guitest {

// A frame of 640 x 480, shown, made once and reused; the application's top window.
wxFrame* Frame();
// Dispatches events for about TIME.
void Pump(std::chrono::milliseconds time);
// Dispatches events for about MS milliseconds.
inline void Pump(int ms = 100) { Pump(std::chrono::milliseconds(ms)); }

using Clock = std::chrono::steady_clock;
// The seconds from FROM to TO.
inline double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace guitest

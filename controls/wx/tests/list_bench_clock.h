// The clock of the list benchmarks: the seconds from a command to the list's first paint after it,
// and the window's peak memory.
#pragma once

#include <wx/app.h>
#include <wx/window.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

namespace guitest {

// Counts the paints of WINDOW (the rows' window of a list).
class PaintCount {
 public:
  explicit PaintCount(wxWindow* window) : window(window) {
    window->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
      ++count;
      e.Skip();
    });
  }
  wxWindow* window;
  int count = 0;
};

// Runs COMMAND (a click's work, run as the window runs it), asks the list to paint again and runs
// the event loop until it has; the seconds from the start of the command to the end of that paint:
// what a user waits from the click until the window answers. Gives up after a minute.
inline double SecondsToAnswer(PaintCount& paints, const std::function<void()>& command) {
  const auto start = std::chrono::steady_clock::now();
  command();
  const int before = paints.count;
  paints.window->Refresh();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (paints.count == before && std::chrono::steady_clock::now() < limit) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
    if (paints.count == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The most memory the process has held, in KiB (VmHWM).
inline long PeakKiB() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
  }
  std::fclose(f);
  return kib;
}

}  // namespace guitest

// One libFuzzer entry per target, chosen at compile time by QV_FUZZ_TARGET.
#include <cstdlib>

#include "fuzz_targets.h"

using namespace fuzz;

// Each process (a fork-mode run's own and each of its jobs) removes at its start and at its end the
// scratch files that processes ended by a crash, a timeout or a signal left.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RemoveScratchOfEndedProcesses();
  std::atexit(RemoveScratchOfEndedProcesses);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return QV_FUZZ_TARGET(data, size); }

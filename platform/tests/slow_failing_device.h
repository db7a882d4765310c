// Test support for both programs' windows: a device whose reads that touch chosen byte ranges fail
// slowly, as a dying drive's do (it retries inside itself before it gives up), with the failing
// reads counted.
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sector_device.h"

namespace platform {

class SlowFailingDevice : public SectorDevice {
 public:
  using Ranges = std::vector<std::pair<std::uint64_t, std::uint64_t>>;  // bytes BEGIN..END
  // The ranges fail while ARMED holds true (none given: always).
  SlowFailingDevice(std::unique_ptr<SectorDevice> inner, Ranges bad, std::chrono::milliseconds delay,
                    std::shared_ptr<std::atomic<int>> failures, std::shared_ptr<std::atomic<bool>> armed = nullptr)
      : inner_(std::move(inner)),
        bad_(std::move(bad)),
        delay_(delay),
        failures_(std::move(failures)),
        armed_(std::move(armed)) {}

  long long ReadAt(std::uint64_t position, void* buffer, std::size_t n) override {
    if (armed_ && !*armed_) return inner_->ReadAt(position, buffer, n);
    for (const auto& [begin, end] : bad_) {
      if (position < end && begin < position + n) {
        std::this_thread::sleep_for(delay_);
        ++*failures_;
        errno = EIO;
        return -1;
      }
    }
    return inner_->ReadAt(position, buffer, n);
  }
  bool SizeBytes(std::uint64_t& size) const override { return inner_->SizeBytes(size); }
  bool LockMedia(bool lock) override { return inner_->LockMedia(lock); }
  const std::string& Path() const override { return inner_->Path(); }

 private:
  std::unique_ptr<SectorDevice> inner_;
  Ranges bad_;
  std::chrono::milliseconds delay_;
  std::shared_ptr<std::atomic<int>> failures_;
  std::shared_ptr<std::atomic<bool>> armed_;
};

}  // namespace platform

// A device whose every read takes a while, as a worn disc's or a dying disk's do, for the window
// tests of long processes.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/sector_device.h"

namespace guitest {

class SlowDevice : public platform::SectorDevice {
 public:
  SlowDevice(std::unique_ptr<platform::SectorDevice> device, std::chrono::microseconds perRead)
      : device_(std::move(device)), perRead_(perRead) {}
  long long ReadAt(std::uint64_t position, void* buffer, std::size_t n) override {
    std::this_thread::sleep_for(perRead_);
    return device_->ReadAt(position, buffer, n);
  }
  bool SizeBytes(std::uint64_t& size) const override { return device_->SizeBytes(size); }
  const std::string& Path() const override { return device_->Path(); }

 private:
  std::unique_ptr<platform::SectorDevice> device_;
  std::chrono::microseconds perRead_;
};

}  // namespace guitest

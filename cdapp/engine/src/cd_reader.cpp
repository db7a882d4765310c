// The read primitives of the CD engine: three attempts at one position, 64-bit positions.
#include "cdengine/cd_reader.h"

#include <algorithm>

namespace cd {

namespace {

// PumpWhileReading hands the window a turn each time this many sectors have been read since its
// last turn.
constexpr std::uint32_t kSectorsPerPump = 512;  // 1 MiB

// The reader's device, fetched for each attempt: the window's turn between attempts may close it.
class ReaderDevice : public platform::SectorReads::Target {
 public:
  explicit ReaderDevice(const CCDReader& reader) : reader_(reader) {}
  platform::SectorDevice* Device() override { return reader_.device.get(); }

 private:
  const CCDReader& reader_;
};

}  // namespace

// Returns true when the read came back whole, reached the medium's end, or delivered any bytes, so
// callers must check bytesRead for a short read; false at once without a device.
bool CCDReader::ReadThroughRoad(std::uint64_t position, std::uint8_t* buffer, std::size_t n, std::uint32_t& bytesRead,
                                bool once) {
  bytesRead = 0;
  if (device == nullptr) return false;
  readingAt = position;
  // A Stop given before this read belongs to an earlier process, and does not cut its attempts.
  const bool stoppedBefore = frame != nullptr && frame->stopFlag != 0;
  // Pumps only while a process or recovery runs; a Stop counts only if it arrived after this read
  // began.
  const auto pause = [&] {
    if (frame == nullptr) return false;
    if (app->processRunning != 0 || app->recovering != 0) frame->PumpMessages();
    return !stoppedBefore && frame->stopFlag != 0;
  };
  ReaderDevice target(*this);
  const platform::SectorReads::Result r = reads.Read(target, position, buffer, n, kReadAttempts, once, pause);
  bytesRead = static_cast<std::uint32_t>(r.delivered);
  return r.whole || r.atEnd || r.delivered > 0;
}

bool CCDReader::ReadSectors(std::uint32_t sector, std::uint32_t count, std::span<std::uint8_t> buffer,
                            std::uint32_t& bytesRead, std::uint32_t exactBytes, bool useExact) {
  // With useExact exactly exactBytes bytes are wanted whatever count is; otherwise count whole
  // sectors, computed in 64 bits. The amount is then clamped to the buffer's size.
  const std::uint64_t wanted = useExact ? exactBytes : static_cast<std::uint64_t>(count) * kSectorSize;
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, buffer.size()));
  return ReadThroughRoad(static_cast<std::uint64_t>(sector) * kSectorSize, buffer.data(), n, bytesRead, false);
}

bool CCDReader::ReadBytes(std::uint64_t offset, std::uint32_t length, int mode, std::span<std::uint8_t> buffer,
                          std::uint32_t& bytesRead) {
  bytesRead = 0;
  const std::size_t n = std::min<std::size_t>(length, buffer.size());
  std::uint64_t position = offset;
  // Any mode but 1 ignores offset and reads at the medium's last sector. It fails when the size is
  // unknown or smaller than one sector.
  if (mode != 1) {
    std::uint64_t size = 0;
    if (device == nullptr || !device->SizeBytes(size) || size < kSectorSize) return false;
    position = size - kSectorSize;
  }
  return ReadThroughRoad(position, buffer.data(), n, bytesRead, false);
}

bool CCDReader::ReadBytesOnce(std::uint64_t offset, std::uint32_t length, std::span<std::uint8_t> buffer,
                              std::uint32_t& bytesRead) {
  const std::size_t n = std::min<std::size_t>(length, buffer.size());
  return ReadThroughRoad(offset, buffer.data(), n, bytesRead, true);
}

std::uint64_t CCDReader::MediumSectors() const {
  std::uint64_t size = 0;
  // An unknown size counts as 0xFFFFFFFF sectors. A known size rounds up, so a partial last sector
  // counts as one.
  if (device == nullptr || !device->SizeBytes(size)) return 0xFFFFFFFFull;
  return (size + kSectorSize - 1) / kSectorSize;
}

bool CCDReader::PumpWhileReading(std::uint32_t sectors) {
  if (frame == nullptr) return false;
  // Sectors accumulate across calls until the threshold. The stop flag is reported on every call,
  // whether or not this call pumped.
  sectorsSincePump += sectors;
  if (sectorsSincePump >= kSectorsPerPump) {
    sectorsSincePump = 0;
    frame->PumpMessages();
  }
  return frame->stopFlag != 0;
}

void LogScanRow(CCDReader& reader, const char* activity, const std::string& text, const std::string& status,
                CdLogIcon icon) {
  // The row is kept in the application state before it reaches the frame's log; reader.frame must
  // not be null.
  CdAppState& app = *reader.app;
  app.rowActivity = activity != nullptr ? activity : "";
  app.rowText = text;
  app.rowStatus = status;
  reader.frame->AddLogEntry(activity, text.c_str(), status.c_str(), icon);
  app.logHasRows = 1;
}

}  // namespace cd

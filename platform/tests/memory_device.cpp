// The in-memory medium with faults on byte ranges.
#include "memory_device.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

bool Touches(std::uint64_t position, std::size_t n, std::uint64_t begin, std::uint64_t end) {
  // Ranges are half-open, so this is an overlap test. An empty read counts as one byte at
  // POSITION: position 10 with n 0 touches the range 10..11.
  const std::uint64_t last = position + std::max<std::size_t>(n, 1);  // an empty read touches its position
  return position < end && begin < last;
}

}  // namespace

MemoryDevice::MemoryDevice(std::vector<std::uint8_t> bytes, std::string path)
    : medium_(std::make_shared<Medium>()), path_(std::move(path)) {
  medium_->bytes = std::move(bytes);
}

// The new device copies the shared_ptr, so bytes, pieces, faults and the read record are the same
// objects for both devices.
std::unique_ptr<MemoryDevice> MemoryDevice::Open() const {
  return std::unique_ptr<MemoryDevice>(new MemoryDevice(medium_, path_));
}

std::vector<std::uint8_t>& MemoryDevice::Bytes() { return medium_->bytes; }

void MemoryDevice::Put(std::uint64_t position, std::vector<std::uint8_t> bytes) {
  // A piece put at a position that already has one replaces it.
  medium_->pieces[position] = std::move(bytes);
}

void MemoryDevice::SetSize(std::uint64_t size) { medium_->size = size; }

void MemoryDevice::Fail(std::uint64_t begin, std::uint64_t end, int times) {
  medium_->faults.push_back({begin, end, true, 0, times});
}

void MemoryDevice::Short(std::uint64_t begin, std::uint64_t end, std::size_t cut, int times) {
  medium_->faults.push_back({begin, end, false, cut, times});
}

void MemoryDevice::Bad(std::uint64_t begin, std::uint64_t end) {
  // A bad range never wears off.
  medium_->faults.push_back({begin, end, false, 0, kEvery, true});
}

void MemoryDevice::ClearFaults() { medium_->faults.clear(); }

const std::vector<MemoryDevice::Read>& MemoryDevice::Reads() const { return medium_->reads; }

// The count of failed reads is reset together with the read record.
void MemoryDevice::ClearReads() {
  medium_->reads.clear();
  medium_->failed = 0;
}

std::size_t MemoryDevice::FailedReads() const { return medium_->failed; }

std::size_t MemoryDevice::ReadsOf(std::uint64_t begin, std::uint64_t end) const {
  return static_cast<std::size_t>(std::count_if(medium_->reads.begin(), medium_->reads.end(),
                                                [&](const Read& r) { return Touches(r.first, r.second, begin, end); }));
}

// A size of 0 means the size of Bytes().
std::uint64_t MemoryDevice::Size() const { return medium_->size != 0 ? medium_->size : medium_->bytes.size(); }

long long MemoryDevice::ReadAt(std::uint64_t position, void* buffer, std::size_t n) {
  Medium& m = *medium_;
  // Every read is recorded before any fault applies, so failing reads are in the record too.
  m.reads.emplace_back(position, n);
  std::size_t cut = 0;
  std::size_t most = n;  // the bytes a bad range lets through
  // The first fault put on a range the read touches decides how it goes.
  for (Fault& f : m.faults) {
    // Faults are tried in the order they were put. A worn-out one (times 0) is skipped, and kEvery
    // (-1) is never counted down.
    if (f.times == 0 || !Touches(position, n, f.begin, f.end)) continue;
    if (f.times > 0) --f.times;
    ++m.failed;
    // A read that reaches into a bad range from before it delivers only the bytes before BEGIN:
    // position 0 with n 4096 and bad bytes from 1024 gives most = 1024, and the read counts as
    // failed.
    if (f.bad && position < f.begin) {
      most = static_cast<std::size_t>(f.begin - position);
      break;
    }
    // A failing fault, or a bad range the read starts inside, gives EIO with nothing delivered.
    if (f.fails || f.bad) {
      errno = EIO;
      return -1;
    }
    cut = f.cut;
    break;
  }
  const std::uint64_t size = Size();
  // Reads at or past Size() deliver 0 bytes, even when a short fault was counted above.
  if (position >= size) return 0;
  std::size_t len = static_cast<std::size_t>(std::min<std::uint64_t>(most, size - position));
  // Example: size 4096, position 0, n 4096 and cut 512 give 3584 bytes. A cut of the whole length
  // or more gives 0.
  len = len > cut ? len - cut : 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  // Zero filling first makes the bytes between Bytes() and Size(), where nothing was put, read as
  // zeros.
  std::memset(out, 0, len);
  const std::uint64_t stop = position + len;
  if (position < m.bytes.size()) {
    std::memcpy(out, m.bytes.data() + position,
                static_cast<std::size_t>(std::min<std::uint64_t>(stop, m.bytes.size()) - position));
  }
  // Pieces come in position order, and each is copied over what lies before it, so a later piece
  // wins where pieces overlap. The loop stops at the first piece that starts at or past the
  // delivered end.
  for (const auto& [at, piece] : m.pieces) {
    if (at >= stop) break;
    const std::uint64_t from = std::max(at, position);
    const std::uint64_t to = std::min<std::uint64_t>(stop, at + piece.size());
    if (from < to)
      std::memcpy(out + (from - position), piece.data() + (from - at), static_cast<std::size_t>(to - from));
  }
  return static_cast<long long>(len);
}

bool MemoryDevice::SizeBytes(std::uint64_t& size) const {
  // Always succeeds.
  size = Size();
  return true;
}

}  // namespace platform

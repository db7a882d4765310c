// The read road of a medium that may be failing, for disks of 512-byte sectors and discs of 2048:
// the attempts each sector gets, the sectors that failed every attempt remembered for the medium's
// session, and a failed area (a scratch) read at one attempt a sector past its first.
//
// On a dying drive a read that touches a bad sector takes seconds to fail, so every read of one
// costs. The rules:
// - A read that comes short is an attempt's answer: the bytes it delivered are kept, and the next
//   attempt starts at the sector where it stopped, reading that one sector.
// - A read of several sectors that fails without a byte has tried each of them once; its sectors
//   are then read one by one, and the first that fails counts that read as one of its attempts.
// - A sector gets the attempts asked for, in all; one whose preceding sector failed all of its own
//   gets one (the rest of a scratch), and is read alone.
// - A sector that failed its attempts is remembered: a later read that reaches it ends there at
//   once, delivering what lies before it, and reads nothing of it. A sector of which some bytes came
//   (a file may deliver part of one, a drive never does) is not remembered: it is read again.
// The failed sectors are remembered as areas of neighbouring sectors, so that a drive that fails
// everywhere past some point (one that dropped off its bus) costs one area, not one entry a sector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/sector_device.h"

namespace platform {

class SectorReads {
 public:
  // Where each attempt reads: the device for the next attempt (null when the medium cannot be had,
  // which ends the read), told of each attempt the device answered with an error.
  class Target {
   public:
    virtual ~Target() = default;
    virtual SectorDevice* Device() = 0;
    virtual void AttemptFailed() {}
  };

  // Called after each failed attempt (each may have taken seconds): a window pumps its messages
  // there. True ends the read (Stop): it fails, and a sector with attempts left is not counted bad.
  using Pause = std::function<bool()>;

  struct Result {
    std::size_t delivered = 0;  // bytes from the start of the request that came, in order
    bool whole = false;         // every byte asked for came
    bool atEnd = false;         // it came short at the medium's end: no attempt can change that
    bool stopped = false;       // the pause ended it
  };

  explicit SectorReads(std::uint32_t sectorSize) : sectorSize_(sectorSize) {}

  // Reads N bytes at byte POSITION through TARGET, each failing sector given up to ATTEMPTS attempts
  // (at least one) as the rules above say. ONCE: the read ends at its first failed attempt, which
  // stays counted for the sector's later reads (a caller that reads the failed part again, smaller).
  Result Read(Target& target, std::uint64_t position, void* buffer, std::size_t n, unsigned attempts, bool once = false,
              const Pause& pause = {});
  Result Read(SectorDevice& device, std::uint64_t position, void* buffer, std::size_t n, unsigned attempts,
              bool once = false, const Pause& pause = {});

  // Whether SECTOR failed all its attempts in this session.
  bool Bad(std::uint64_t sector) const;
  // The sectors that failed all their attempts, and the areas of neighbouring ones they make.
  std::uint64_t BadCount() const { return badSectors_; }
  std::size_t BadAreas() const { return bad_.size(); }
  // Another medium: nothing of this one holds for it.
  void Forget();

 private:
  // A failing read that did not say where it failed: sectors BEGIN..END, the first failing one of
  // which has had TRIES attempts. END = BEGIN + 1 once the sector is known.
  struct Pending {
    std::uint64_t begin = 0, end = 0;
    unsigned tries = 0;
    bool partly = false;  // some bytes of the sector came
    bool Covers(std::uint64_t s) const { return tries > 0 && begin <= s && s < end; }
  };
  // The attempts sector S gets in all.
  unsigned Allowance(std::uint64_t s, unsigned attempts) const;
  // Sectors FIRST..END read: a pending failure among them lay further on.
  void ReadWell(std::uint64_t first, std::uint64_t end);
  // An attempt failed at sector S, PARTLY within it (some of its bytes came); true when S has now
  // failed all its attempts. It is then bad, unless some of its bytes came.
  bool FailedAt(std::uint64_t s, unsigned attempts, bool partly);
  // An attempt at sectors FIRST..END failed without saying where.
  void FailedIn(std::uint64_t first, std::uint64_t end);
  // Sector S failed all its attempts: it joins the area it borders, or begins one.
  void MarkBad(std::uint64_t s);

  std::uint32_t sectorSize_;
  std::map<std::uint64_t, std::uint64_t> bad_;  // the failed areas: first sector -> sector past the last
  std::uint64_t badSectors_ = 0;
  Pending pending_;
};

}  // namespace platform

// qv-probe: runs engine steps of Quarvel Velnora FAT on a headless host and prints what happened.
// Output lines are tab-separated records (LOG, MSG, DRIVE, ENTRY, TOTAL, ...); exit status 0 unless
// the probe's own arguments are wrong (2).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ext2engine/app_state.h"
#include "ext2engine/deleted_and_lost.h"
#include "ext2engine/disk_access.h"
#include "ext2engine/disk_identity.h"
#include "ext2engine/drive_search.h"
#include "ext2engine/drive_selection.h"
#include "ext2engine/linux_drive.h"
#include "ext2engine/logical_drives.h"
#include "ext2engine/recovery.h"
#include "ext2engine/scan_file.h"
#include "ext2engine/settings_file.h"
#include "headless_host.h"
#include "probe_output.h"
#include "probe_steps.h"

namespace ext2::headless {

using namespace probe;

namespace {

// Printed to stderr after each argument problem by Usage, listing the options main accepts and the
// steps Steps() defines.
const char* const kUsage =
    "usage: qv-probe [--disk PATH]... [--disk-index N] [--retries N] [--read-mode sector|block] STEP...\n"
    "  partitions        walk the partition tables of the selected disk\n"
    "  open K            open row K (from 0) of the logical-drive list\n"
    "  tree              print the entry list\n"
    "  deleted-lost      Search Deleted and Lost, as the frame's command runs it\n"
    "  save-scan FILE    save the scan information of the open drive to FILE\n"
    "  load-scan FILE    open a fresh drive from the scan-information file FILE\n"
    "  search standard|advanced   search the selected disk for logical drives; they become the list\n"
    "  identify          print the selected disk's IDENTITY (model, serial, firmware)\n"
    "  check INODE...    check those entries and mark the folders above them partly checked\n"
    "  filter include|exclude PATTERN...   the drive's file filters\n"
    "  recover selected|all|existing|deleted DIR   recover into DIR/#Root\n"
    "options: --search-advanced-on-fail yes|no   the answer to switching to the advanced search\n"
    "         --on-exists skip|skip-all|overwrite|overwrite-all|rename|rename-all   (default overwrite)\n"
    "         --free-space BYTES   the free space a recovery finds on its destination (default: what it has)\n";

// Carries what every step needs: the host that answers the engine, the output for printed lines,
// and the disk index given by --disk-index.
struct Probe {
  HeadlessHost& host;
  std::FILE* out;
  std::uint8_t diskIndex = 0;
  // The disk index is offset by kFirstPhysicalDisk, so index 2 gives kFirstPhysicalDisk + 2.
  std::uint8_t DiskNumber() const { return static_cast<std::uint8_t>(kFirstPhysicalDisk + diskIndex); }
};

using Args = ProbeArgs;

// A step: its name, how many arguments it takes (-1: one or more, up to the next step's name),
// a check of those arguments (an error text, or empty when they are right) and what it does.
struct Step {
  const char* name;
  int argCount;
  std::function<std::string(const Args&)> check;
  std::function<void(Probe&, const Args&)> run;
};

// Accepts whole decimal text within [min, max]: ParseNumber("128", 0, 127, v) fails, and so does
// "5 " because of the trailing space. value is written even when the text is refused.
bool ParseNumber(const std::string& text, long min, long max, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == 0 && value >= min && value <= max;
}

std::string NoCheck(const Args&) { return {}; }

// One DRIVE line for each row of the logical-drive list, numbered from 0 as the open step counts
// its rows.
void PrintDrives(Probe& p) {
  const auto& drives = LogicalDrives().Drives();
  for (std::size_t row = 0; row < drives.size(); ++row) {
    const auto& d = drives[row];
    std::fprintf(p.out, "DRIVE\t%zu\t%u\t%u\t%u\t%u\n", row, d.firstSector, d.endSector, d.partitionType, d.ordinal);
  }
}

// One ENTRY line per entry in list order, times as signed numbers and the name escaped, then a
// single TOTAL line.
void PrintTree(Probe& p) {
  for (const auto& e : p.host.entries) {
    std::fprintf(p.out, "ENTRY\t%u\t%u\t%s\t%u\t%u\t%u\t%llu\t%lld\t%lld\t%lld\t%s\n", e.inode, e.parentInode,
                 e.IsFolder() ? "dir" : "file", e.deleted, e.lost, static_cast<unsigned>(e.check),
                 static_cast<unsigned long long>(e.size), static_cast<long long>(e.accessTime),
                 static_cast<long long>(e.changeTime), static_cast<long long>(e.modificationTime),
                 EscapeField(e.name).c_str());
  }
  // With no drive open, TOTAL prints four zeros.
  const CLinuxDrive* drive = App().currentDrive.get();
  std::fprintf(p.out, "TOTAL\t%u\t%u\t%u\t%llu\n", drive ? drive->entries : 0, drive ? drive->folders : 0,
               drive ? drive->files : 0, static_cast<unsigned long long>(drive ? drive->totalBytes : 0));
}

// An unknown word gives -1; the recover step's check refuses it, so run never casts -1.
int RecoveryTypeOf(const std::string& word) {
  if (word == "selected") return kRecoverMarked;
  if (word == "all") return kRecoverAll;
  if (word == "existing") return kRecoverExisting;
  if (word == "deleted") return kRecoverDeleted;
  return -1;
}

// Checks the entries of INODES and marks each folder above them partly checked, then takes the
// marked amount as the views count it.
void CheckEntries(Probe& p, const std::vector<std::uint32_t>& inodes) {
  // folders maps an inode to its folder record so the walk upwards can find each parent by inode;
  // emplace keeps the first record when a folder inode occurs twice.
  EntryList& list = p.host.entries;
  std::unordered_map<std::uint32_t, ListedEntry*> folders;
  // Every record of an inode, in list order: each inode asked for costs its own records only.
  std::unordered_map<std::uint32_t, std::vector<ListedEntry*>> byInode;
  for (auto& e : list) {
    if (e.IsFolder()) folders.emplace(e.inode, &e);
    byInode[e.inode].push_back(&e);
  }
  // Inodes that are not in the list are skipped silently.
  for (std::uint32_t inode : inodes) {
    const auto records = byInode.find(inode);
    if (records == byInode.end()) continue;
    // Every record of an asked inode is marked, and the folders above it are walked through their
    // parent inodes. Folders already Marked stay Marked, and every other folder becomes Partly.
    for (ListedEntry* record : records->second) {
      ListedEntry& e = *record;
      e.check = marks::Mark::Marked;
      std::unordered_set<std::uint32_t> seen;
      // seen stops the walk at the first folder met twice. With 12 under 5, 5 under 2, and 2 its
      // own parent, folders 5 and 2 become Partly and the walk ends when 2 comes round again.
      for (auto it = folders.find(e.parentInode); it != folders.end() && seen.insert(it->first).second;
           it = folders.find(it->second->parentInode)) {
        if (it->second->check != marks::Mark::Marked) it->second->check = marks::Mark::Partly;
      }
    }
  }
  // The counts are reset and taken again over the whole list, so a second check step does not
  // count an entry twice.
  p.host.markedFolders = p.host.markedFiles = 0;
  p.host.markedBytes = 0;
  for (const auto& e : list) {
    if (!marks::IsMarked(e.check)) continue;
    (e.IsFolder() ? p.host.markedFolders : p.host.markedFiles) += 1;
    p.host.markedBytes += e.size;
  }
  // App().marked is set to 1 when at least one folder or file is counted, and to 0 otherwise.
  App().marked = (p.host.markedFolders + p.host.markedFiles) > 0 ? 1 : 0;
}

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"partitions", 0, NoCheck,
       [](Probe& p, const Args&) {
         std::string model, serial;
         // The model and serial texts are made from what App() holds for the disk, and the walk
         // uses them before the resulting drive list is printed.
         DiskRowTexts(App().diskModel, App().diskSerial, model, serial);
         WalkPartitionTables(p.host, p.diskIndex, model, serial);
         PrintDrives(p);
       }},
      {"open", 1,
       [](const Args& a) {
         long k = 0;
         // The row is bounded by 0x7FFFFFFF, so atoi in run gets text that fits an int.
         return ParseNumber(a[0], 0, 0x7FFFFFFF, k) ? std::string() : std::string("open takes a row number");
       },
       [](Probe& p, const Args& a) { OpenLogicalDrive(p.host, p.DiskNumber(), std::atoi(a[0].c_str())); }},
      {"tree", 0, NoCheck, [](Probe& p, const Args&) { PrintTree(p); }},
      {"deleted-lost", 0, NoCheck, [](Probe& p, const Args&) { SearchDeletedAndLost(p.host); }},
      {"save-scan", 1, NoCheck,
       [](Probe&, const Args& a) {
         // Without an open drive the step does nothing.
         if (App().currentDrive) App().currentDrive->SaveScanInfo(a[0]);
       }},
      {"load-scan", 1, NoCheck, [](Probe& p, const Args& a) { OpenUsingScanInfo(p.host, a[0]); }},
      {"check", -1,
       [](const Args& a) {
         long n = 0;
         for (const auto& x : a) {
           // Each inode must lie in 0 to 0xFFFFFFFF; run parses the same text again with stoul.
           if (!ParseNumber(x, 0, 0xFFFFFFFFL, n)) return std::string("check takes inode numbers");
         }
         return std::string();
       },
       [](Probe& p, const Args& a) {
         std::vector<std::uint32_t> inodes;
         for (const auto& x : a) inodes.push_back(static_cast<std::uint32_t>(std::stoul(x)));
         CheckEntries(p, inodes);
       }},
      {"filter", -1,
       [](const Args& a) {
         // Needs the mode word and at least one pattern after it.
         return a.size() >= 2 && (a[0] == "include" || a[0] == "exclude")
                    ? std::string()
                    : std::string("filter takes include|exclude and patterns");
       },
       [](Probe&, const Args& a) {
         CLinuxDrive* drive = App().currentDrive.get();
         if (drive == nullptr) return;
         // Here include is stored as 0 and exclude as 1.
         drive->filterMode = a[0] == "include" ? 0 : 1;
         for (std::size_t k = 1; k < a.size(); ++k) {
           // Patterns are added to the drive's filters and do not replace them. Each is cut to 255
           // characters and numbered by its place, so two filter steps of two patterns each, on an
           // empty list, number them 1 to 4.
           drive->filters.push_back({a[k].substr(0, 255), static_cast<std::uint8_t>(drive->filters.size() + 1)});
         }
       }},
      {"recover", 2,
       [](const Args& a) {
         return RecoveryTypeOf(a[0]) >= 0 ? std::string() : std::string("recover takes selected|all|existing|deleted");
       },
       [](Probe& p, const Args& a) {
         // Without an open drive the step does nothing.
         if (App().currentDrive) {
           RecoverFiles(p.host, *App().currentDrive, static_cast<std::uint8_t>(RecoveryTypeOf(a[0])), a[1]);
         }
       }},
      {"search", 1,
       [](const Args& a) {
         return a[0] == "standard" || a[0] == "advanced" ? std::string()
                                                         : std::string("search takes standard or advanced");
       },
       [](Probe& p, const Args& a) {
         std::string model, serial;
         DiskRowTexts(App().diskModel, App().diskSerial, model, serial);
         LogSelectedDisk(p.host, p.diskIndex, model, serial);
         // The search type is set before the search runs: standard is 1 and advanced is 0.
         App().searchType = a[0] == "standard" ? 1 : 0;
         SearchForLogicalDrives(p.host, p.diskIndex);
         PrintDrives(p);
       }},
      {"identify", 0, NoCheck,
       [](Probe& p, const Args&) {
         // The disk is identified first; the fields are then read back from App() and escaped for
         // the IDENTITY line.
         IdentifyDisk(p.diskIndex);
         std::fprintf(p.out, "IDENTITY\t%s\t%s\t%s\n", EscapeField(App().diskModel).c_str(),
                      EscapeField(App().diskSerial).c_str(), EscapeField(App().diskFirmware).c_str());
       }},
  };
  return steps;
}

// Set by --free-space. GivenFreeSpace ignores the path and always reports this number; it is
// installed only when the option is given.
std::uint64_t g_freeSpace = 0;
bool GivenFreeSpace(const std::string&, std::uint64_t& bytes) {
  bytes = g_freeSpace;
  return true;
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "qv-probe: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

}  // namespace ext2::headless

using namespace ext2;
using namespace ext2::headless;

int main(int argc, char** argv) {
  std::vector<std::string> disks;
  long diskIndex = 0;
  long retries = -1;
  int readMode = -1;
  MessageAnswer advancedOnFail = kAnswerNo;
  FileExistsDecision onExists = FileExistsDecision::Overwrite;
  int i = 1;
  // Options come in name/value pairs as in cd-probe; the first argument not starting with "--"
  // begins the steps.
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    const std::string opt = argv[i];
    if (i + 1 >= argc) return Usage("missing value for " + opt);
    const std::string value = argv[i + 1];
    if (opt == "--disk") {
      disks.push_back(value);
    } else if (opt == "--disk-index") {
      if (!ParseNumber(value, 0, 127, diskIndex)) return Usage("--disk-index takes 0 to 127");
    } else if (opt == "--retries") {
      if (!ParseNumber(value, 0, 255, retries)) return Usage("--retries takes 0 to 255");
    } else if (opt == "--search-advanced-on-fail") {
      if (value != "yes" && value != "no") return Usage("--search-advanced-on-fail takes yes or no");
      advancedOnFail = value == "yes" ? kAnswerYes : kAnswerNo;
    } else if (opt == "--read-mode") {
      if (value != "sector" && value != "block") return Usage("--read-mode takes sector or block");
      readMode = value == "sector" ? 1 : 0;
    } else if (opt == "--on-exists") {
      using enum FileExistsDecision;
      // Only an exact match counts. onExists is set to None first, so a value matching no entry is
      // caught below.
      static const std::pair<const char*, FileExistsDecision> answers[] = {
          {"skip-all", SkipAll}, {"overwrite-all", OverwriteAll}, {"rename-all", RenameAll},
          {"skip", Skip},        {"overwrite", Overwrite},        {"rename", Rename}};
      onExists = None;
      for (const auto& [text, decision] : answers) {
        if (value == text) onExists = decision;
      }
      if (onExists == None) return Usage("--on-exists takes skip|skip-all|overwrite|overwrite-all|rename|rename-all");
    } else if (opt == "--free-space") {
      char* end = nullptr;
      g_freeSpace = std::strtoull(value.c_str(), &end, 10);
      // An empty value also leaves end on a terminator, so it needs its own test.
      if (value.empty() || *end != 0) return Usage("--free-space takes a number of bytes");
      SetFreeSpaceQuery(GivenFreeSpace);
    } else {
      return Usage("unknown option " + opt);
    }
  }
  // Parse every step before running any, so that a wrong command line runs nothing.
  std::vector<std::pair<const Step*, Args>> plan;
  const std::string problem = PlanSteps(argc, argv, i, Steps(), plan);
  if (!problem.empty()) return Usage(problem);

  AppState& app = App();
  // Settings are read first, then the options replace them; -1 in retries or readMode means the
  // option was not given, so that setting is kept.
  ReadSettings(SettingsPathInCurrentDirectory(), app);
  if (retries >= 0) app.readRetryCount = static_cast<std::uint8_t>(retries);
  if (readMode >= 0) app.readMode = static_cast<std::uint8_t>(readMode);
  // Given disk paths replace both the disk source and the identity source.
  if (!disks.empty()) SetDiskSource(PathListDiskSource(disks));
  if (!disks.empty()) SetIdentitySource(PathListIdentitySource(disks));

  std::FILE* out = stdout;
  // Static for the same reason as in cd-probe: the stream keeps using the buffer until stdout is
  // closed, after main's locals are gone.
  static char buffer[1 << 16];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  HeadlessHost host(out);
  // Each row is printed as it comes, so the host need not hold every row of a long recovery.
  host.keepLog = false;  // every row is printed as it comes
  host.onExists = onExists;
  // Answers the prompt about switching to the advanced search by its text; every other Yes/No box
  // still gets yesNoAnswer.
  host.answersByText[kSwitchToAdvancedSearchText] = advancedOnFail;
  Probe probe{host, out, static_cast<std::uint8_t>(diskIndex)};
  // Steps run in command-line order, each against the same host and App() state.
  for (const auto& [step, args] : plan) step->run(probe, args);
  std::fflush(out);
  // App() state is reset only after the output has been flushed.
  app.Reset();
  return 0;
}

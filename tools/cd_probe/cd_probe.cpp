// cd-probe: runs the CD engine's commands on a headless host and prints what happened.
// Output lines are tab-separated records (LOG, MSG, NODE); exit status 0 unless the probe's own
// arguments are wrong (2).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cd_headless_host.h"
#include "cdengine/commands.h"
#include "cdengine/drive_access.h"
#include "cdengine/recovery.h"
#include "probe_output.h"
#include "probe_steps.h"

namespace cd::headless {

using namespace probe;

namespace {

// Printed to stderr after each argument problem by Usage; it lists the two options main accepts
// and the steps that Steps() defines.
const char* const kUsage =
    "usage: cd-probe [--cdrom PATH]... [--on-overwrite overwrite|cancel] STEP...\n"
    "  open-drive                       open the selected CD drive and scan it\n"
    "  open-image PATH                  open an image file and scan it\n"
    "  tree                             print the node list\n"
    "  check KEY...                     click the check box of each folder or file KEY\n"
    "  select-all                       mark everything\n"
    "  filter include|exclude PATTERN...  set the File Filter\n"
    "  recover selected|all|deleted DIR recover into DIR/Root\n"
    "  create-image PATH                copy the disc into an image file\n";

using Args = ProbeArgs;

// A step: its name, how many arguments it takes (-1: one or more, up to the next step's name),
// a check of those arguments (an error text, or empty when they are right) and what it does.
struct Step {
  const char* name;
  int argCount;
  // Returns an error text for wrong arguments and empty text for right ones; run may then assume
  // its arguments already passed this check.
  std::function<std::string(const Args&)> check;
  std::function<void(CdHeadlessHost&, std::FILE*, const Args&)> run;
};

// Accepts only plain decimal text of at most ten characters whose value fits 32 bits: "4294967295"
// passes, "4294967296" fails the 0xFFFFFFFF bound, and "12x" fails because strtoull stops at 'x'
// and leaves end on a non-zero character.
bool ParseKey(const std::string& text, std::uint32_t& key) {
  if (text.empty() || text.size() > 10) return false;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  // A leading minus is refused separately because strtoull accepts it and negates the value, so
  // "-0" would otherwise pass as key 0.
  if (*end != 0 || value > 0xFFFFFFFFull || text[0] == '-') return false;
  key = static_cast<std::uint32_t>(value);
  return true;
}

// Used by the steps whose arguments need no check beyond their count.
std::string NoCheck(const Args&) { return {}; }

// VALUE in decimal at P, zero-padded to WIDTH digits; returns the end. Written in place: a copy
// of a few digits through memmove cost more than the rest of a node's line.
char* PutNumber(char* p, unsigned long value, int width = 0) {
  // Counts the digits first, so that padding and digits can be written straight into place: value
  // 7 with width 2 gives "07", and 2024 with width 2 stays "2024" because padding never truncates.
  int digits = 1;
  for (unsigned long v = value; v >= 10; v /= 10) ++digits;
  for (; width > digits; --width) *p++ = '0';
  char* const end = p + digits;
  // Fills from the last digit backwards, 305 writing '5', '0', '3'; value 0 still writes one '0'.
  // Nothing is terminated, so callers write by length.
  for (char* d = end; d != p; value /= 10) *--d = static_cast<char>('0' + value % 10);
  return end;
}

// Lets PrintTree skip EscapeField, and the copy it makes, for the usual name that has no control
// character and no backslash.
bool NeedsEscape(const std::string& name) {
  for (const unsigned char c : name) {
    if (c < 0x20 || c == '\\') return true;
  }
  return false;
}

// NODE <key> <parent key> <dir|file> <mark> <existence> <size> <YYYY-MM-DD hh:mm:ss> <name>
void PrintTree(CdHeadlessHost& host, std::FILE* out) {
  // Each node of the tree view gives one NODE line; everything before the name is built in head
  // and written in one fwrite, then the name is written after it.
  for (const auto& n : host.treeView.Nodes()) {
    char head[128];
    char* p = std::copy_n("NODE\t", 5, head);
    p = PutNumber(p, n.key);
    *p++ = '\t';
    p = PutNumber(p, n.parentKey);
    // Only type 2 prints as dir; every other type prints as file, although Check treats only type
    // 1 as a file.
    p = n.type == 2 ? std::copy_n("\tdir\t", 5, p) : std::copy_n("\tfile\t", 6, p);
    p = PutNumber(p, static_cast<unsigned>(n.mark));
    *p++ = '\t';
    p = PutNumber(p, n.existence);
    *p++ = '\t';
    p = PutNumber(p, n.size);
    *p++ = '\t';
    // The year is kept as an offset from 1900, so date[0] of 124 prints as 2024; month, day, hour,
    // minute and second are padded to two digits.
    p = PutNumber(p, 1900u + n.date[0], 4);
    *p++ = '-';
    p = PutNumber(p, n.date[1], 2);
    *p++ = '-';
    p = PutNumber(p, n.date[2], 2);
    *p++ = ' ';
    p = PutNumber(p, n.time[0], 2);
    *p++ = ':';
    p = PutNumber(p, n.time[1], 2);
    *p++ = ':';
    p = PutNumber(p, n.time[2], 2);
    *p++ = '\t';
    // head has no terminator, so its length is taken from the write position p.
    std::fwrite(head, 1, static_cast<std::size_t>(p - head), out);
    if (NeedsEscape(n.name)) {
      const std::string escaped = EscapeField(n.name);
      std::fwrite(escaped.data(), 1, escaped.size(), out);
    } else {
      std::fwrite(n.name.data(), 1, n.name.size(), out);
    }
    std::fputc('\n', out);
  }
}

// A folder key that has an item in the tree is clicked through the tree's state icon. Otherwise
// the first file node (type 1) with that key is clicked as a row of its parent folder. A key that
// matches neither does nothing and prints nothing.
void Check(CdHeadlessHost& host, std::uint32_t key) {
  views::CdTreeView& view = host.treeView;
  if (const TreeItemNode* folder = view.FindFolder(key); folder != nullptr && folder->treeItem != controls::kNoItem) {
    view.ClickStateIcon(folder->treeItem);
    return;
  }
  for (const auto& node : view.Nodes()) {
    if (node.key != key || node.type != 1) continue;
    // The name is copied before the view is changed, so the row to click does not rest on a node
    // reference across the select and fill calls.
    const std::string name = node.name;
    // ClickListRow clicks a row of the shown folder, so the file's parent is selected and the list
    // filled from it first.
    view.SelectItemByKey(node.parentKey);
    host.listView.FillFromTreeNodes(node.parentKey);
    host.ClickListRow(name, key);
    return;
  }
}

const std::vector<Step>& Steps() {
  // Built once and returned by reference, so the Step pointers that main keeps in its plan point
  // into a table that lasts for the whole run.
  static const std::vector<Step> steps = {
      {"open-drive", 0, NoCheck, [](CdHeadlessHost& h, std::FILE*, const Args&) { OpenDriveCommand(h.reader); }},
      {"open-image", 1, NoCheck,
       [](CdHeadlessHost& h, std::FILE*, const Args& a) { OpenImageCommand(h.reader, a[0]); }},
      {"tree", 0, NoCheck, [](CdHeadlessHost& h, std::FILE* out, const Args&) { PrintTree(h, out); }},
      {"check", -1,
       [](const Args& a) {
         // Every key must parse; one bad key fails the whole step before anything runs.
         std::uint32_t key = 0;
         for (const auto& k : a) {
           if (!ParseKey(k, key)) return std::string("check takes keys (sector numbers)");
         }
         return std::string();
       },
       [](CdHeadlessHost& h, std::FILE*, const Args& a) {
         for (const auto& k : a) {
           std::uint32_t key = 0;
           // The result is ignored because the check has already accepted every argument.
           ParseKey(k, key);
           Check(h, key);
         }
       }},
      {"select-all", 0, NoCheck, [](CdHeadlessHost& h, std::FILE*, const Args&) { SelectAll(h.reader); }},
      {"filter", -1,
       [](const Args& a) {
         // a[0] exists because a step of count -1 takes at least one argument; the size test then
         // catches "include" or "exclude" given with no pattern.
         if (a[0] != "include" && a[0] != "exclude") return std::string("filter takes include or exclude");
         if (a.size() < 2) return std::string("filter needs patterns");
         return std::string();
       },
       [](CdHeadlessHost& h, std::FILE*, const Args& a) {
         // Only the patterns after the mode word are passed on; include is given as 1 and exclude
         // as 0.
         ApplyFileFilter(h.reader, Args(a.begin() + 1, a.end()), a[0] == "include" ? 1 : 0);
       }},
      {"recover", 2,
       [](const Args& a) {
         if (a[0] != "selected" && a[0] != "all" && a[0] != "deleted") {
           return std::string("recover takes selected, all or deleted");
         }
         return std::string();
       },
       [](CdHeadlessHost& h, std::FILE*, const Args& a) {
         // The check allows only three words, so anything that is neither selected nor all is
         // deleted here.
         const int mode = a[0] == "selected" ? kRecoverMarked : a[0] == "all" ? kRecoverAll : kRecoverDeleted;
         RecoverFiles(h.reader, a[1], mode);
       }},
      {"create-image", 1, NoCheck,
       [](CdHeadlessHost& h, std::FILE*, const Args& a) { CreateImageCommand(h.reader, a[0]); }},
  };
  return steps;
}

// The 2 returned becomes the exit status through main's return.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "cd-probe: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

}  // namespace cd::headless

using namespace cd;
using namespace cd::headless;

int main(int argc, char** argv) {
  std::vector<std::string> drives;
  int overwrite = 0;
  int i = 1;
  // Options come in name/value pairs, so i steps by two; the first argument not starting with "--"
  // is where the steps begin. With "--cdrom /x tree", i is 3 when the loop ends.
  for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    const std::string opt = argv[i];
    if (i + 1 >= argc) return Usage("missing value for " + opt);
    const std::string value = argv[i + 1];
    if (opt == "--cdrom") {
      // ':' is refused because the paths are joined with ':' below.
      if (value.empty() || value.find(':') != std::string::npos) return Usage("--cdrom takes a path without ':'");
      drives.push_back(value);
    } else if (opt == "--on-overwrite") {
      if (value != "overwrite" && value != "cancel") return Usage("--on-overwrite takes overwrite or cancel");
      // overwrite gives 1 and cancel 0; the host copies the value into app.overwriteAnswer
      // whenever the overwrite dialog runs.
      overwrite = value == "overwrite" ? 1 : 0;
    } else {
      return Usage("unknown option " + opt);
    }
  }
  // Parse every step before running any, so that a wrong command line runs nothing.
  std::vector<std::pair<const Step*, Args>> plan;
  // Step parsing starts at i, the first argument after the options.
  const std::string problem = PlanSteps(argc, argv, i, Steps(), plan);
  if (!problem.empty()) return Usage(problem);

  if (!drives.empty()) {
    std::string list;
    // "/a" then "/b" join as "/a:/b"; setenv's last argument replaces any value already set.
    for (const auto& d : drives) list += (list.empty() ? "" : ":") + d;
    ::setenv("QUARVEL_CDROMS", list.c_str(), 1);
  }

  std::FILE* out = stdout;
  // The buffer is static because setvbuf's buffer must stay valid as long as the stream uses it,
  // which lasts past main's locals until stdout is closed.
  static char buffer[1 << 16];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  // setvbuf has to come before any output on the stream, so the host, which prints to out, is made
  // only after it.
  auto host = std::make_unique<CdHeadlessHost>(out);
  host->overwriteAnswer = overwrite;
  for (const auto& [step, args] : plan) {
    // Every command is chosen from a menu, and opening a menu opens the drive the first time.
    if (!host->app.driveOpened) {
      OpenDrive(host->reader);
      host->app.driveOpened = 1;
    }
    step->run(*host, out, args);
  }
  // The device is closed once after every step; the fflush then pushes out whatever is left in the
  // 64 KiB buffer.
  CloseDevice(host->reader);
  std::fflush(out);
  return 0;
}

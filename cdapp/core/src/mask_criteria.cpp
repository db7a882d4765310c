// The File Mask's tests of one file.
#include "cdcore/mask_criteria.h"

#include <chrono>

#include "controls/calendar_days.h"
#include "controls/tree_control.h"

namespace cd::core {

namespace {
// Sizes are divided by a decimal million, so 1,999,999 bytes count as 1 MB after integer division.
constexpr std::uint64_t kBytesPerShownMb = 1000000;  // the status bar's "MB"
}

CdDate TodayUtc() {
  // Flooring the system clock to whole days gives today's civil date in UTC, not in the local time
  // zone.
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const std::chrono::year_month_day ymd{days};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month outside 1..12 gets 31 days instead of reading past the table.
  if (month < 1 || month > 12) return 31;
  // Gregorian leap rule: 2024 and 2000 are leap years, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Keeps the day and clamps it to the earlier month's length: 2024-03-31 gives 2024-02-29, and
// 2025-01-15 crosses into 2024-12-15.
CdDate OneMonthBefore(CdDate date) {
  CdDate before = date.month > 1 ? CdDate{date.year, date.month - 1, date.day} : CdDate{date.year - 1, 12, date.day};
  const int last = DaysInMonth(before.year, before.month);
  if (before.day > last) before.day = last;
  return before;
}

// The stored year counts from 1900, so 124 becomes 2024; month and day are used as they stand.
CdDate NodeDate(const TreeItemNode& node) { return {node.date[0] + 1900, node.date[1], node.date[2]}; }

// Builds "*." from everything after the first dot, so "a.tar.gz" is looked up as "*.tar.gz" and a
// name with no dot as "*.". Without matchCase each pattern is compared through CompareTreeText.
bool MatchMaskExtension(const std::string& name, const std::vector<std::string>& patterns, bool matchCase) {
  const std::size_t dot = name.find('.');
  const std::string wanted = "*." + (dot == std::string::npos ? std::string() : name.substr(dot + 1));
  for (const auto& p : patterns) {
    if (matchCase ? p == wanted : controls::CompareTreeText(p, wanted) == 0) return true;
  }
  return false;
}

bool WithinLastDays(int n, CdDate date, CdDate today) {
  // Today and the N - 1 calendar days before it, however long the months between.
  const long long back =
      controls::DayNumber(today.year, today.month, today.day) - controls::DayNumber(date.year, date.month, date.day);
  // back is how many days the date lies before today. Today gives 0, so n = 7 accepts 0 to 6, and
  // a future date gives a negative value and fails.
  return back >= 0 && back < n;
}

// Compares whole calendar months and ignores days. For c = 5 and m = 2 it accepts this year's
// months from 3 on. For c = 2 and m = 3 it accepts this year's months 1 and 2 and last year's
// months above 11, that is December.
bool WithinLastMonths(int m, CdDate date, CdDate today) {
  const int c = today.month;
  if (c >= m) return date.year == today.year && date.month >= c - m;
  return (date.year == today.year && date.month >= 1 && date.month <= c) ||
         (date.year == today.year - 1 && date.month > c - m + 12);
}

bool WithinDates(CdDate date, CdDate a, CdDate b) {
  // The bounds are inclusive and may come in either order.
  if (b < a) std::swap(a, b);
  return a <= date && date <= b;
}

// The settings keep the "and" picker's date in from* and the "between" picker's in to*.
CdDate AndPickerDate(const CdFileMaskSettings& s, CdDate today) {
  // A zero year means the picker was never set, so it defaults to today (and to one month before
  // today for the other picker).
  return s.fromYear == 0 ? today : CdDate{s.fromYear, s.fromMonth, s.fromDay};
}

CdDate BetweenPickerDate(const CdFileMaskSettings& s, CdDate today) {
  return s.toYear == 0 ? OneMonthBefore(today) : CdDate{s.toYear, s.toMonth, s.toDay};
}

bool PassesFileMask(const TreeItemNode& node, const CdFileMaskSettings& s, const std::vector<std::string>& patterns,
                    CdDate today) {
  if (s.maskPresent) {
    bool any = false;
    // Any "*.*" pattern lets every name through; only without one must the extension match.
    for (const auto& p : patterns) any = any || p == "*.*";
    if (!any && !MatchMaskExtension(node.name, patterns, s.matchCase != 0)) return false;
  }
  // Ticking only deleted entries keeps nodes with existence 1, and ticking only existing entries
  // keeps existence 2. Ticking both or neither keeps every node.
  if (s.deletedEntries && node.existence != 1 && !s.existingEntries) return false;
  if (s.existingEntries && node.existence != 2 && !s.deletedEntries) return false;
  // Sizes count in the megabytes the status bar shows (whole millions of bytes).
  const auto mb = static_cast<long long>(node.size / kBytesPerShownMb);
  // Both size bounds are inclusive and are compared in whole shown megabytes.
  if (s.sizeFromActive && mb < s.sizeFromMb) return false;
  if (s.sizeUptoActive && mb > s.sizeUptoMb) return false;
  const CdDate date = NodeDate(node);
  // A day or month count of zero or less skips its test even when the test is active.
  if (s.daysActive && s.days > 0 && !WithinLastDays(s.days, date, today)) return false;
  if (s.monthsActive && s.months > 0 && !WithinLastMonths(s.months, date, today)) return false;
  if (s.dateRangeActive && !WithinDates(date, AndPickerDate(s, today), BetweenPickerDate(s, today))) return false;
  return true;
}

}  // namespace cd::core

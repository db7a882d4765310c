// The log report, its file name and the proposed image name.
#include "cdcore/cd_texts.h"

namespace cd::core {

std::string CdLogReport(const std::vector<CdLogRowTexts>& rows) {
  // The tests expect this banner followed by a blank line even when there are no rows.
  return controls::FormatLogReport("---------------Message Log Report of Quarvel Velnora CD---------------", rows);
}

std::string CdDefaultImageName(int year, int month, int day) {
  static const char* const kMonths[] = {" January ",   " February ", " March ",    " April ",
                                        " May ",       " June ",     " July ",     " August ",
                                        " September ", " October ",  " November ", " December "};
  // The month names carry their own spaces, so (2026, 12, 8) gives "CD Image 8- December -2026". A
  // month outside 1..12 gives an empty name, "CD Image 8--2026", and the day is never zero-padded.
  const char* name = month >= 1 && month <= 12 ? kMonths[month - 1] : "";
  return "CD Image " + std::to_string(day) + "-" + name + "-" + std::to_string(year);
}

}  // namespace cd::core

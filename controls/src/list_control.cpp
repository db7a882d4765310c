// Operations every list control shares: the text comparison of the row lookup and the check of a new row order.
#include "controls/list_control.h"

#include <cctype>

namespace controls {

int CompareListText(const std::string& a, const std::string& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca - cb;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool IsRowOrder(const std::vector<int>& order, int count) {
  if (static_cast<int>(order.size()) != count) return false;
  std::vector<char> seen(order.size(), 0);
  for (int row : order) {
    if (row < 0 || row >= count || seen[static_cast<std::size_t>(row)] != 0) return false;
    seen[static_cast<std::size_t>(row)] = 1;
  }
  return true;
}

}  // namespace controls

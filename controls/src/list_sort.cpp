// Sorting a list's rows by text or by number: the keys are read once, sorted with the rows'
// indices beside them, and the list takes the new order in one step.
#include "controls/list_sort.h"

#include <cctype>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace controls {

namespace {

// A Hoare quicksort of KEYS[LOW..HIGH], moving ORDER (the rows' indices) with the keys. ORDER(a, b)
// is negative, 0 or positive; DIFFER says whether two rows are worth exchanging, so that rows with
// equal keys keep the places this sort has always left them in.
template <typename Key, typename Order, typename Differ>
void QuickSort(std::vector<Key>& keys, std::vector<int>& rows, bool ascending, int low, int high, Order order,
               Differ differ) {
  // The larger part is taken by the loop, the smaller by recursion, so the depth stays logarithmic.
  while (low < high) {
    const Key pivot = keys[static_cast<std::size_t>((low + high) / 2)];
    int i = low, j = high;
    auto before = [&](const Key& a, const Key& b) { return ascending ? order(a, b) < 0 : order(a, b) > 0; };
    while (j >= i) {
      while (i < high && before(keys[static_cast<std::size_t>(i)], pivot)) ++i;
      while (j > low && before(pivot, keys[static_cast<std::size_t>(j)])) --j;
      if (j >= i) {
        auto& a = keys[static_cast<std::size_t>(i)];
        auto& b = keys[static_cast<std::size_t>(j)];
        if (differ(a, b)) {
          std::swap(a, b);
          std::swap(rows[static_cast<std::size_t>(i)], rows[static_cast<std::size_t>(j)]);
        }
        ++i;
        --j;
      }
    }
    if (j - low < high - i) {
      if (low < j) QuickSort(keys, rows, ascending, low, j, order, differ);
      low = i;
    } else {
      if (i < high) QuickSort(keys, rows, ascending, i, high, order, differ);
      high = j;
    }
  }
}

// The range to sort, or false when the column does not exist or the range is empty.
bool SortRange(const ListControl& list, int column, int& low, int& high) {
  if (column < 0 || column >= list.GetColumnCount()) return false;
  if (high == -1) high = list.GetItemCount() - 1;
  if (low < 0) low = 0;
  if (high >= list.GetItemCount()) high = list.GetItemCount() - 1;
  return low < high;
}

// Sorts rows LOW..HIGH of COLUMN by the keys KEY_OF gives for their texts and hands the list the
// new order of all its rows.
template <typename KeyOf, typename Order, typename Differ>
bool SortRows(ListControl& list, int column, bool ascending, int low, int high, KeyOf keyOf, Order order,
              Differ differ) {
  if (!SortRange(list, column, low, high)) return false;
  using Key = decltype(keyOf(std::string()));
  std::vector<Key> keys(static_cast<std::size_t>(list.GetItemCount()));
  for (int row = low; row <= high; ++row) keys[static_cast<std::size_t>(row)] = keyOf(list.GetItemText(row, column));
  std::vector<int> rows(keys.size());
  std::iota(rows.begin(), rows.end(), 0);
  QuickSort(keys, rows, ascending, low, high, order, differ);
  list.ReorderRows(rows);
  return true;
}

template <typename KeyOf>
bool SortRowsByKey(ListControl& list, int column, bool ascending, int low, int high, KeyOf keyOf) {
  return SortRows(
      list, column, ascending, low, high, keyOf,
      [](std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); },
      [](std::int64_t a, std::int64_t b) { return a != b; });
}

}  // namespace

std::int64_t LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  // Digits past what 63 bits hold are not read.
  constexpr std::int64_t kLimit = (std::numeric_limits<std::int64_t>::max() - 9) / 10;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (value <= kLimit) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

bool SortRowsByText(ListControl& list, int column, bool ascending, int low, int high) {
  return SortRows(
      list, column, ascending, low, high, [](const std::string& text) { return text; }, CompareListText,
      [](const std::string& a, const std::string& b) { return a != b; });
}

bool SortRowsByNumber(ListControl& list, int column, bool ascending, int low, int high) {
  return SortRowsByKey(list, column, ascending, low, high, LeadingNumber);
}

std::int64_t DateTimeKey(const std::string& text) {
  // Day, month, year, hour, minute, second as they stand in the text.
  std::int64_t field[6] = {};
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size() && count < 6;) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      if (value < 100000) value = value * 10 + (text[i] - '0');
    }
    field[count++] = value;
  }
  const auto& [day, month, year, hour, minute, second] = field;
  return ((((year * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
}

bool SortRowsByDateTime(ListControl& list, int column, bool ascending, int low, int high) {
  return SortRowsByKey(list, column, ascending, low, high, DateTimeKey);
}

}  // namespace controls

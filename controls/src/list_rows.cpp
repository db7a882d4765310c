// The rows of a list control and their lookup by item data.
#include "controls/list_rows.h"

#include <algorithm>
#include <utility>

#include "controls/list_control.h"

namespace controls {

// Rows live in one vector beside a lazy lookup by item data: Insert, Clear, SetData and Reorder
// mark that lookup stale, and FindWithData rebuilds it before its first search after such a
// change. Text, image and state writes leave it alone, as it holds only item data. Insert clamps
// ROW into 0..Count, so -5 inserts at 0 and 99 on three rows appends at 3.
int ListRows::Insert(int row, const std::string& text, int image) {
  const int at = std::clamp(row, 0, Count());
  Row r;
  r.texts.push_back(text);
  r.image = image;
  rows_.insert(rows_.begin() + at, std::move(r));
  indexed_ = false;
  return at;
}

void ListRows::Clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  indexed_ = false;
}

void ListRows::SetText(int row, int column, const std::string& text) {
  if (!Valid(row) || column < 0) return;
  auto& texts = rows_[static_cast<std::size_t>(row)].texts;
  if (static_cast<std::size_t>(column) >= texts.size()) texts.resize(static_cast<std::size_t>(column) + 1);
  texts[static_cast<std::size_t>(column)] = text;
}

const std::string& ListRows::Text(int row, int column) const {
  static const std::string kEmpty;
  if (!Valid(row) || column < 0) return kEmpty;
  const auto& texts = rows_[static_cast<std::size_t>(row)].texts;
  return static_cast<std::size_t>(column) < texts.size() ? texts[static_cast<std::size_t>(column)] : kEmpty;
}

void ListRows::SetImage(int row, int image) {
  if (Valid(row)) rows_[static_cast<std::size_t>(row)].image = image;
}

void ListRows::SetData(int row, std::uint32_t data) {
  if (!Valid(row)) return;
  auto& r = rows_[static_cast<std::size_t>(row)];
  // Writing the data a row already has keeps the lookup, so it costs no rebuild.
  if (r.data == data) return;
  r.data = data;
  indexed_ = false;
}

void ListRows::SetState(int row, int state) {
  if (Valid(row)) rows_[static_cast<std::size_t>(row)].state = state;
}

int ListRows::Find(int start, const std::string& text) const {
  // Any START below 0 begins at row 0; every text compared is counted.
  for (int row = std::max(start + 1, 0); row < Count(); ++row) {
    ++compared_;
    if (CompareListText(Text(row, 0), text) == 0) return row;
  }
  return -1;
}

void ListRows::Index() const {
  if (indexed_) return;
  firstWithData_.clear();
  firstWithData_.reserve(rows_.size());
  nextWithData_.assign(rows_.size(), -1);
  // From the last row up, so that each chain runs in row order.
  for (int row = Count() - 1; row >= 0; --row) {
    // try_emplace keeps the existing head, and this row is then put in front of it: with data 7 on
    // rows 1 and 4, row 4 becomes the head, then row 1 takes the head with next 4.
    const auto [it, added] = firstWithData_.try_emplace(rows_[static_cast<std::size_t>(row)].data, row);
    if (!added) {
      nextWithData_[static_cast<std::size_t>(row)] = it->second;
      it->second = row;
    }
  }
  indexed_ = true;
}

int ListRows::FindWithData(int start, const std::string& text, std::uint32_t data) const {
  Index();
  const auto it = firstWithData_.find(data);
  if (it == firstWithData_.end()) return -1;
  for (int row = it->second; row != -1; row = nextWithData_[static_cast<std::size_t>(row)]) {
    // Rows at or before START are passed over without a comparison, so they are not counted.
    if (row <= start) continue;
    ++compared_;
    if (CompareListText(Text(row, 0), text) == 0) return row;
  }
  return -1;
}

void ListRows::Reorder(const std::vector<int>& order) {
  // An ORDER whose size is not the row count leaves the rows as they are.
  if (order.size() != rows_.size()) return;
  std::vector<Row> moved;
  moved.reserve(rows_.size());
  for (int from : order) moved.push_back(std::move(rows_[static_cast<std::size_t>(from)]));
  rows_ = std::move(moved);
  indexed_ = false;
}

}  // namespace controls

// The rows of a list control: each row's texts, image, item data and state image, in one place,
// with a lookup by item data kept beside them. Both list controls keep their rows here; the window
// of the program draws the rows in view from it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace controls {

class ListRows {
 public:
  struct Row {
    std::vector<std::string> texts;  // by column; missing ones read as empty
    int image = 0;
    std::uint32_t data = 0;
    int state = 0;
  };

  int Count() const { return static_cast<int>(rows_.size()); }
  bool Valid(int row) const { return row >= 0 && row < Count(); }
  // Only for rows that exist.
  const Row& operator[](int row) const { return rows_[static_cast<std::size_t>(row)]; }

  // Inserts a row with TEXT in column 0 before ROW (at or past the end: appends); its index.
  int Insert(int row, const std::string& text, int image);
  void Clear();

  // Writes to rows that do not exist are ignored; reads of them are empty.
  void SetText(int row, int column, const std::string& text);
  const std::string& Text(int row, int column) const;
  void SetImage(int row, int image);
  void SetData(int row, std::uint32_t data);
  void SetState(int row, int state);

  // The first row after START (-1: from the first row) whose column-0 text equals TEXT without
  // regard to ASCII case; -1 when there is none. A walk of the rows.
  int Find(int start, const std::string& text) const;
  // The same among the rows whose item data is DATA: costs those rows, not the list.
  int FindWithData(int start, const std::string& text, std::uint32_t data) const;

  // Row i becomes the row that was at ORDER[i]; ORDER holds every row once.
  void Reorder(const std::vector<int>& order);

  // How many row texts the lookups have compared so far, for tests of what a lookup costs.
  std::size_t TextsCompared() const { return compared_; }

 private:
  // The lookup by item data: the first row of each data and, for each row, the next row of the
  // same data. Built at the first lookup after the rows or their data changed, so that a fill and
  // a sort cost one build, and the lookups between changes cost only the rows they find.
  void Index() const;

  std::vector<Row> rows_;
  mutable std::unordered_map<std::uint32_t, int> firstWithData_;
  mutable std::vector<int> nextWithData_;
  mutable bool indexed_ = false;
  mutable std::size_t compared_ = 0;
};

}  // namespace controls

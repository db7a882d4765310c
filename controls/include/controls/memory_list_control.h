// An in-memory list control for tests: rows with their texts, image, data, state image and
// selection, and a simple layout (one row of 16 pixels each, state icon, icon, label) for hit tests.
#pragma once

#include <vector>

#include "controls/list_control.h"
#include "controls/list_rows.h"

namespace controls {

class MemoryListControl : public ListControl {
 public:
  static constexpr int kRowHeight = 16;
  static constexpr int kStateWidth = 14;
  static constexpr int kIconWidth = 16;
  static constexpr int kCharWidth = 7;

  void InsertColumn(int column, const std::string& heading, int width, ListAlign align) override;
  int GetColumnCount() const override { return static_cast<int>(columns_.size()); }

  int InsertItem(int row, const std::string& text, int image) override;
  void DeleteAllItems() override;
  int GetItemCount() const override { return rows_.Count(); }

  void SetItemText(int row, int column, const std::string& text) override { rows_.SetText(row, column, text); }
  std::string GetItemText(int row, int column) const override { return rows_.Text(row, column); }
  void SetItemImage(int row, int image) override { rows_.SetImage(row, image); }
  int GetItemImage(int row) const override { return rows_.Valid(row) ? rows_[row].image : 0; }
  void SetItemData(int row, std::uint32_t data) override { rows_.SetData(row, data); }
  std::uint32_t GetItemData(int row) const override { return rows_.Valid(row) ? rows_[row].data : 0; }
  void SetStateImage(int row, int state) override { rows_.SetState(row, state); }
  int GetStateImage(int row) const override { return rows_.Valid(row) ? rows_[row].state : kListStateNone; }

  void SetSelected(int row, bool selected) override;
  bool IsSelected(int row) const override;
  int GetNextSelected(int after) const override;
  void SetFocused(int row) override;
  int GetFocused() const override { return focused_; }

  void SetHotItem(int row) override { hot_ = rows_.Valid(row) ? row : kNoRow; }
  int GetHotItem() const override { return hot_; }
  void EnsureVisible(int row) override { lastShown_ = rows_.Valid(row) ? row : lastShown_; }
  // The row last scrolled into view, for tests of the views.
  int LastEnsuredVisible() const { return lastShown_; }

  int FindItem(int start, const std::string& text) const override { return rows_.Find(start, text); }
  int FindItemWithData(int start, const std::string& text, std::uint32_t data) const override {
    return rows_.FindWithData(start, text, data);
  }
  void ReorderRows(const std::vector<int>& order) override;
  // How many row texts the lookups have compared, for tests of what the views' lookups cost.
  std::size_t TextsCompared() const { return rows_.TextsCompared(); }

  void SetViewStyle(ListViewStyle style) override { style_ = style; }
  ListViewStyle GetViewStyle() const override { return style_; }
  void SetGridLines(bool on) override { gridLines_ = on; }
  bool HasGridLines() const override { return gridLines_; }

  ListHit HitTest(ListPoint point) const override;
  bool GetStateIconRect(int row, ListRect& rect) const override;

 private:
  struct Column {
    std::string heading;
    int width = 0;
    ListAlign align = ListAlign::Left;
  };

  std::vector<Column> columns_;
  ListRows rows_;
  std::vector<char> selected_;  // by row
  int focused_ = kNoRow;
  int hot_ = kNoRow;
  int lastShown_ = kNoRow;
  ListViewStyle style_ = ListViewStyle::Report;
  bool gridLines_ = false;
};

}  // namespace controls

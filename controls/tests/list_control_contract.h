// The behaviour every ListControl implementation must show. An implementation's test file defines
// a factory with `static std::unique_ptr<controls::ListControl> Make()` and instantiates the suite:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Memory, ListControlContract, MemoryFactory);
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "controls/list_control.h"

// Each test gets a new control from Factory::Make with three columns: Name, Type, and a
// right-aligned Size.
template <class Factory>
class ListControlContract : public ::testing::Test {
 protected:
  void SetUp() override {
    list = Factory::Make();
    list->InsertColumn(0, "Name", 110, controls::ListAlign::Left);
    list->InsertColumn(1, "Type", 70, controls::ListAlign::Left);
    list->InsertColumn(2, "Size", 80, controls::ListAlign::Right);
  }

  // Appends a row with its three texts, data and state.
  int Add(const std::string& name, const std::string& type, const std::string& size, std::uint32_t data, int state) {
    // Inserting at GetItemCount() appends, and every row made this way gets image 1, which the
    // tests below rely on.
    const int row = list->InsertItem(list->GetItemCount(), name, 1);
    list->SetItemText(row, 1, type);
    list->SetItemText(row, 2, size);
    list->SetItemData(row, data);
    list->SetStateImage(row, state);
    return row;
  }

  // Column 0 of every row, in the list's current order.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int r = 0; r < list->GetItemCount(); ++r) out.push_back(list->GetItemText(r, 0));
    return out;
  }

  std::unique_ptr<controls::ListControl> list;
};

TYPED_TEST_SUITE_P(ListControlContract);

// Checks that texts, images, data and state images read back as written, that insertion indices
// behave, and that missing rows read empty.
TYPED_TEST_P(ListControlContract, RowsKeepTextsImageDataAndState) {
  auto& l = *this->list;
  EXPECT_EQ(l.GetColumnCount(), 3);
  this->Add("b", "File", "      9", 12, controls::kListStateUnchecked);
  // Inserting before a row moves it down; an index past the end appends.
  EXPECT_EQ(l.InsertItem(0, "a", 0), 0);
  EXPECT_EQ(l.InsertItem(99, "caf\xE9", 3), 2);  // not UTF-8: comes back as the same bytes
  EXPECT_EQ(this->Names(), (std::vector<std::string>{"a", "b", "caf\xE9"}));
  EXPECT_EQ(l.GetItemCount(), 3);

  EXPECT_EQ(l.GetItemText(0, 1), "");  // a new row's sub-items are empty
  EXPECT_EQ(l.GetItemData(0), 0u);
  EXPECT_EQ(l.GetStateImage(0), controls::kListStateNone);
  EXPECT_FALSE(l.IsSelected(0));
  EXPECT_EQ(l.GetItemText(1, 1), "File");
  EXPECT_EQ(l.GetItemText(1, 2), "      9");
  EXPECT_EQ(l.GetItemData(1), 12u);
  EXPECT_EQ(l.GetItemImage(1), 1);
  EXPECT_EQ(l.GetItemImage(2), 3);

  // Each of the five state values must read back unchanged.
  for (int state : {controls::kListStateNone, controls::kListStateBlank, controls::kListStateUnchecked,
                    controls::kListStateChecked, controls::kListStatePartly}) {
    l.SetStateImage(2, state);
    EXPECT_EQ(l.GetStateImage(2), state);
  }
  // The full 32-bit data range and arbitrary bytes in sub-items must round-trip unchanged.
  l.SetItemData(2, 0xFFFFFFFFu);
  l.SetItemText(2, 1, "D\xC3\xA9leted \xFF");
  EXPECT_EQ(l.GetItemData(2), 0xFFFFFFFFu);
  EXPECT_EQ(l.GetItemText(2, 1), "D\xC3\xA9leted \xFF");

  // Rows that do not exist read as empty and ignore writes.
  l.SetItemText(7, 0, "x");
  // A negative row is as absent as one past the end.
  l.SetItemData(-1, 5);
  EXPECT_EQ(l.GetItemText(7, 0), "");
  EXPECT_EQ(l.GetItemData(-1), 0u);
  EXPECT_EQ(l.GetItemCount(), 3);
}

// 300 rows "file000" to "file299" with data equal to their index, then "File150" at row 300.
// Searching is case-blind, matches whole texts only, and finds rows at any depth of the list.
TYPED_TEST_P(ListControlContract, FindsRowsByWholeTextWithoutCase) {
  auto& l = *this->list;
  char name[16];
  for (int i = 0; i < 300; ++i) {
    std::snprintf(name, sizeof name, "file%03d", i);
    this->Add(name, "File", "1", static_cast<std::uint32_t>(i), controls::kListStateUnchecked);
  }
  this->Add("File150", "File", "1", 1000, controls::kListStateUnchecked);
  struct Case {
    int start;
    const char* text;
    int row;
  };
  // Starting after 150 skips row 150 itself, so the next case-blind "file150" is row 300.
  for (const Case& c : std::vector<Case>{
           {controls::kNoRow, "file000", 0},
           {controls::kNoRow, "FILE299", 299},             // rows far down are found like the first
           {controls::kNoRow, "File150", 150},             // the first match, whatever the case
           {150, "file150", 300},                          // the search starts after START
           {controls::kNoRow, "file1", controls::kNoRow},  // whole texts only
           {controls::kNoRow, "nothing", controls::kNoRow},
       }) {
    EXPECT_EQ(l.FindItem(c.start, c.text), c.row) << c.start << " " << c.text;
  }
}

// Selection is walked in ascending row order. DeleteAllItems must clear rows, selection and the
// hot row but keep the columns.
TYPED_TEST_P(ListControlContract, SelectionFocusAndHotRowClearWithTheRows) {
  auto& l = *this->list;
  for (const char* n : {"a", "b", "c", "d"}) this->Add(n, "File", "1", 1, controls::kListStateUnchecked);
  EXPECT_EQ(l.GetNextSelected(controls::kNoRow), controls::kNoRow);
  l.SetSelected(3, true);
  l.SetSelected(1, true);
  EXPECT_EQ(l.GetNextSelected(controls::kNoRow), 1);
  EXPECT_EQ(l.GetNextSelected(1), 3);
  EXPECT_EQ(l.GetNextSelected(3), controls::kNoRow);
  l.SetSelected(1, false);
  EXPECT_EQ(l.GetNextSelected(controls::kNoRow), 3);
  l.SetFocused(2);
  EXPECT_EQ(l.GetFocused(), 2);
  l.SetHotItem(2);
  // EnsureVisible between setting and reading the hot row must not change it.
  l.EnsureVisible(2);
  EXPECT_EQ(l.GetHotItem(), 2);
  l.SetHotItem(controls::kNoRow);
  EXPECT_EQ(l.GetHotItem(), controls::kNoRow);
  l.SetHotItem(1);
  l.DeleteAllItems();
  EXPECT_EQ(l.GetItemCount(), 0);
  EXPECT_EQ(l.GetHotItem(), controls::kNoRow);
  EXPECT_EQ(l.GetNextSelected(controls::kNoRow), controls::kNoRow);
  EXPECT_EQ(l.FindItem(controls::kNoRow, "a"), controls::kNoRow);
  EXPECT_EQ(l.GetColumnCount(), 3);  // columns stay
}

// A row matches only when its text equals TEXT without regard to case and its data equals DATA.
// The search starts after START.
TYPED_TEST_P(ListControlContract, FindsRowsByTextAndDataInRowOrder) {
  auto& l = *this->list;
  this->Add("same", "File", "1", 7, controls::kListStateUnchecked);   // 0
  this->Add("other", "File", "1", 7, controls::kListStateUnchecked);  // 1
  this->Add("SAME", "File", "1", 8, controls::kListStateUnchecked);   // 2
  this->Add("Same", "File", "1", 7, controls::kListStateUnchecked);   // 3
  struct Case {
    int start;
    const char* text;
    std::uint32_t data;
    int row;
  };
  auto check = [&](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      EXPECT_EQ(l.FindItemWithData(c.start, c.text, c.data), c.row) << c.start << " " << c.text << " " << c.data;
    }
  };
  check({
      {controls::kNoRow, "same", 7, 0},
      {0, "same", 7, 3},                 // after START, without regard to case
      {controls::kNoRow, "same", 8, 2},  // the name and the data both count
      {controls::kNoRow, "other", 8, controls::kNoRow},
      {controls::kNoRow, "same", 9, controls::kNoRow},
  });
  // The lookup follows rows that move, take other data or come in between.
  l.ReorderRows({3, 2, 1, 0});
  l.SetItemData(1, 7);
  // After the reversal the rows are Same/7, SAME/8, other/7, same/7, and row 1 becomes SAME/7. The
  // new row 0 is same/8, which shifts the others to rows 1 to 4.
  l.InsertItem(0, "same", 0);
  l.SetItemData(0, 8);
  check({
      {controls::kNoRow, "same", 7, 1},  // "Same", once row 3
      {1, "same", 7, 2},                 // "SAME", now with data 7
      {controls::kNoRow, "same", 8, 0},
      {controls::kNoRow, "other", 7, 3},
  });
  // After the rows are gone, the lookup must find nothing.
  l.DeleteAllItems();
  EXPECT_EQ(l.FindItemWithData(controls::kNoRow, "same", 7), controls::kNoRow);
}

// Texts, sub-items, image, data, state image, selection and focus move with a row. The hot row
// stays at the same index.
TYPED_TEST_P(ListControlContract, ReorderingMovesEverythingButTheHotRow) {
  auto& l = *this->list;
  this->Add("alpha", "Folder", "  100", 7, controls::kListStateChecked);
  this->Add("middle", "File", "    5", 8, controls::kListStateUnchecked);
  this->Add("Omega", "File", "    1", 9, controls::kListStatePartly);
  l.SetItemImage(0, 0);
  l.SetSelected(2, true);
  l.SetFocused(2);
  l.SetHotItem(0);
  // A repeated index makes this no order of the rows, and so does a too-short order in the next
  // call. Both must leave the rows as they were.
  l.ReorderRows({2, 1, 0, 0});  // not an order of the rows: nothing moves
  l.ReorderRows({2, 1});
  EXPECT_EQ(this->Names(), (std::vector<std::string>{"alpha", "middle", "Omega"}));
  // The new row 0 is old row 2 (Omega), row 1 is old row 0 (alpha) and row 2 is old row 1
  // (middle). The focus on old row 2 goes to row 0.
  l.ReorderRows({2, 0, 1});
  EXPECT_EQ(this->Names(), (std::vector<std::string>{"Omega", "alpha", "middle"}));
  EXPECT_EQ(l.GetItemText(0, 1), "File");
  EXPECT_EQ(l.GetItemText(1, 1), "Folder");
  EXPECT_EQ(l.GetItemText(1, 2), "  100");
  // Add gives image 1, and only alpha was set to 0.
  EXPECT_EQ(l.GetItemImage(0), 1);
  EXPECT_EQ(l.GetItemImage(1), 0);
  EXPECT_EQ(l.GetItemData(0), 9u);
  EXPECT_EQ(l.GetItemData(1), 7u);
  EXPECT_EQ(l.GetItemData(2), 8u);
  EXPECT_EQ(l.GetStateImage(0), controls::kListStatePartly);
  EXPECT_EQ(l.GetStateImage(1), controls::kListStateChecked);
  EXPECT_EQ(l.GetStateImage(2), controls::kListStateUnchecked);
  EXPECT_TRUE(l.IsSelected(0));
  EXPECT_FALSE(l.IsSelected(1));
  EXPECT_FALSE(l.IsSelected(2));
  EXPECT_EQ(l.GetFocused(), 0);
  EXPECT_EQ(l.GetHotItem(), 0);
  // A row inserted among selected ones leaves their selection with them.
  l.SetSelected(2, true);
  // Rows 0 and 2 are selected. Inserting at 1 moves old row 2 to row 3, and the new row starts
  // unselected.
  l.InsertItem(1, "new", 0);
  EXPECT_TRUE(l.IsSelected(0));
  EXPECT_FALSE(l.IsSelected(1));
  EXPECT_FALSE(l.IsSelected(2));
  EXPECT_TRUE(l.IsSelected(3));
}

// Every view style must keep the rows and sub-items. The centre of a state icon's rect must hit
// that row's state icon, and a row without a state image has no rect.
TYPED_TEST_P(ListControlContract, EveryViewStyleKeepsRowsAndHitsTheStateIcon) {
  auto& l = *this->list;
  this->Add("first", "File", "1", 1, controls::kListStateUnchecked);
  this->Add("second", "Folder", "2", 2, controls::kListStateChecked);
  this->Add("plain", "File", "3", 3, controls::kListStateNone);
  l.SetGridLines(true);
  EXPECT_TRUE(l.HasGridLines());
  for (auto style : {controls::ListViewStyle::Icon, controls::ListViewStyle::SmallIcon, controls::ListViewStyle::List,
                     controls::ListViewStyle::Report}) {
    SCOPED_TRACE(static_cast<int>(style));
    l.SetViewStyle(style);
    EXPECT_EQ(l.GetViewStyle(), style);
    EXPECT_EQ(this->Names(), (std::vector<std::string>{"first", "second", "plain"}));
    EXPECT_EQ(l.GetItemText(1, 1), "Folder");
    EXPECT_EQ(l.GetStateImage(1), controls::kListStateChecked);
    EXPECT_EQ(l.GetColumnCount(), 3);

    for (int row : {0, 1}) {
      controls::ListRect rect;
      ASSERT_TRUE(l.GetStateIconRect(row, rect));
      const controls::ListHit hit = l.HitTest({rect.x + rect.width / 2, rect.y + rect.height / 2});
      EXPECT_EQ(hit.row, row);
      EXPECT_EQ(hit.flags, controls::kListHitOnStateIcon);
      // Well right of the state icon is the row's icon or label, not the box.
      const controls::ListHit beside = l.HitTest({rect.x + rect.width + 6, rect.y + rect.height / 2});
      EXPECT_NE(beside.flags, controls::kListHitOnStateIcon);
    }
    controls::ListRect none;
    EXPECT_FALSE(l.GetStateIconRect(2, none));  // no state image, no box
    // A point far below the rows hits no row.
    EXPECT_EQ(l.HitTest({2, 5000}).row, controls::kNoRow);
  }
  l.SetGridLines(false);
  EXPECT_FALSE(l.HasGridLines());
}

// Every test defined above has to be named here for the suite to be instantiated.
REGISTER_TYPED_TEST_SUITE_P(ListControlContract, RowsKeepTextsImageDataAndState, FindsRowsByWholeTextWithoutCase,
                            SelectionFocusAndHotRowClearWithTheRows, FindsRowsByTextAndDataInRowOrder,
                            ReorderingMovesEverythingButTheHotRow, EveryViewStyleKeepsRowsAndHitsTheStateIcon);

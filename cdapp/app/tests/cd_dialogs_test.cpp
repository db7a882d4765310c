// CD's dialogs through their real windows (under Xvfb): each modal run is answered by the test
// hook, which works the controls as a user would and closes the dialog the way its handlers do.
#include "cd_dialogs.h"

#include <gtest/gtest.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <functional>

#include "controls/wx/message_box.h"
#include "controls/wx/notice_dialogs.h"
#include "dialog_controls.h"
#include "dialog_expectations.h"
#include "test_tree.h"

using namespace cd;
using namespace cd::core;
using namespace cd::views;
using namespace cd::app;
using namespace cd::testing;
using namespace cd::headless;
using namespace guitest;

namespace {

// A click on an enabled button.
void Click(wxWindow* dlg, int id) {
  // The assertion returns from the helper before the event is sent, so a disabled button fails the
  // test instead of running a handler that a real click could not reach.
  auto* b = Ctrl<wxButton>(dlg, id);
  ASSERT_TRUE(b->IsEnabled()) << id;
  wxCommandEvent e(wxEVT_BUTTON, id);
  Send(b, e);
}

// ChangeValue sets the text without raising an event; the single wxEVT_TEXT sent after it,
// carrying the same string, makes the dialog's handler run exactly once, as one user edit would.
void Type(wxWindow* dlg, int id, const wxString& text) {
  auto* t = Ctrl<wxTextCtrl>(dlg, id);
  t->ChangeValue(text);
  wxCommandEvent e(wxEVT_TEXT, id);
  e.SetString(text);
  Send(t, e);
}

// CdDate months count from 1 and wxDateTime::Month from 0, so {2020, 2, 3} becomes day 3 of month
// index 1, February 2020.
void Pick(wxWindow* dlg, int id, CdDate d) {
  PickDate(
      dlg, id,
      wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d.day), static_cast<wxDateTime::Month>(d.month - 1), d.year));
}

// Reads the list box rows top to bottom as UTF-8, so a test can compare them with plain strings.
std::vector<std::string> ListBoxRows(CFileFilterDlg* dlg) {
  std::vector<std::string> rows;
  for (unsigned i = 0; i < dlg->List()->GetCount(); ++i) rows.push_back(dlg->List()->GetString(i).utf8_string());
  return rows;
}

using Strings = std::vector<std::string>;

// Adds three patterns and closes with button 1005, then runs the dialog again on the same host and
// closes with button 1006, checking what each close stores.
TEST(CdFileFilterDlg, StoredPatternsOnTopAndIncludeStoresTheNewOnes) {
  CdHeadlessHost host;
  // Stored oldest first; the dialog lists them newest first, as the expectation below shows.
  host.reader.filterPatterns = {"a", "b", "c"};
  host.filterMode = 0;
  wxTEST_DIALOG(RunFileFilterDlg(nullptr, host.reader), Act<CFileFilterDlg>([](CFileFilterDlg* dlg) {
                  EXPECT_EQ(dlg->GetTitle(), "Add FileFilter");
                  // The stored patterns appear reversed: "c", the last stored, is the top row.
                  EXPECT_EQ(ListBoxRows(dlg), (Strings{"c", "b", "a"}));
                  EXPECT_FALSE(Enabled(dlg, 1008));  // Add To List waits for text
                  EXPECT_TRUE(Enabled(dlg, 1005));
                  Type(dlg, 1007, "x");
                  EXPECT_TRUE(Enabled(dlg, 1008));
                  // Adding clears the edit, and the empty edit disables the add button again.
                  Click(dlg, 1008);
                  EXPECT_TRUE(dlg->Edit()->IsEmpty());
                  EXPECT_FALSE(Enabled(dlg, 1008));
                  Type(dlg, 1007, "y");
                  Click(dlg, 1008);
                  Type(dlg, 1007, "c");  // the list takes duplicates; storing skips them
                  Click(dlg, 1008);
                  // New rows stay in the order they were added, above the stored ones, so the
                  // second "c" sits beside the stored "c".
                  EXPECT_EQ(ListBoxRows(dlg), (Strings{"x", "y", "c", "c", "b", "a"}));
                  Click(dlg, 1005);
                }));
  // Only the new distinct patterns are appended: x and y follow a, b, c, and the repeated c is
  // skipped.
  EXPECT_EQ(host.reader.filterPatterns, (Strings{"a", "b", "c", "x", "y"}));
  // Closing with 1005 sets filterMode to 1 and marks a filter as present.
  EXPECT_EQ(host.filterMode, 1);
  EXPECT_EQ(host.app.filterPresent, 1);

  // Same host, so the patterns stored by the first run are listed again; the new "*.tmp" is
  // appended after them.
  wxTEST_DIALOG(RunFileFilterDlg(nullptr, host.reader), Act<CFileFilterDlg>([](CFileFilterDlg* dlg) {
                  Type(dlg, 1007, "*.tmp");
                  Click(dlg, 1008);
                  Click(dlg, 1006);
                }));
  EXPECT_EQ(host.reader.filterPatterns.back(), "*.tmp");
  // Closing with 1006 sets filterMode back to 0.
  EXPECT_EQ(host.filterMode, 0);
}

// filterMode starts at 1 so the test can show that cancelling leaves it at 1.
TEST(CdFileFilterDlg, CancelStoresNothing) {
  CdHeadlessHost host;
  host.filterMode = 1;
  wxTEST_DIALOG(RunFileFilterDlg(nullptr, host.reader), Act<CFileFilterDlg>([](CFileFilterDlg* dlg) {
                  // With no stored patterns the list is empty, and both closing buttons wait for a
                  // row.
                  EXPECT_FALSE(Enabled(dlg, 1005));
                  EXPECT_FALSE(Enabled(dlg, 1006));
                  Type(dlg, 1007, "*.txt");
                  Click(dlg, 1008);
                  // One added row is enough to enable 1005.
                  EXPECT_TRUE(Enabled(dlg, 1005));
                  Click(dlg, wxID_CANCEL);
                }));
  // Cancel drops the row added in the dialog: nothing is stored, and no counters change.
  EXPECT_TRUE(host.reader.filterPatterns.empty());
  EXPECT_EQ(host.filterMode, 1);
  EXPECT_EQ(host.app.filterPresent, 0);
  EXPECT_EQ(host.app.filterPatternsAdded, 0);
}

// Root(0): docs(10) [a.txt 101 2,000,000 bytes, b.doc 102], r.txt 1, old.txt 2 of 2001.
struct MaskDialog : ::testing::Test {
  // Every test builds the same six-node tree described above the fixture.
  CdHeadlessHost host;
  CdFileMask mask;
  void SetUp() override {
    cdtest::StartTree(host);
    cdtest::AddEntry(host, 2, "docs", 0, 10);
    // r.txt, a.txt and b.doc are dated today, so any recent-date limit keeps them; old.txt, dated
    // 2001-01-01, is the only one a date limit drops.
    cdtest::AddEntry(host, 1, "r.txt", 0, 1, 100, TodayUtc());
    cdtest::AddEntry(host, 1, "old.txt", 0, 2, 100, {2001, 1, 1});
    // At 2,000,000 bytes a.txt is the only file big enough for the size limits to separate.
    cdtest::AddEntry(host, 1, "a.txt", 10, 101, 2000000, TodayUtc());
    cdtest::AddEntry(host, 1, "b.doc", 10, 102, 100, TodayUtc());
    host.treeView.ExpandRoot(1);
    host.app.contentsShown = 1;
    // A value other than the default, so the test can see that opening the dialog resets it to 2.
    host.app.mask.sizeUptoMb = 7;  // the dialog starts from the defaults
    // A leftover pattern, so the test can see that opening the dialog clears the stored mask
    // patterns.
    host.reader.fileMaskPatterns = {"stale"};
  }
  // Names of the host's rows in order, for comparing what the contents pane shows after a mask.
  std::vector<std::string> Rows() {
    std::vector<std::string> names;
    for (const auto& r : host.Rows()) names.push_back(r.name);
    return names;
  }
};

TEST_F(MaskDialog, OpensWithItsDefaults) {
  const CdDate today = TodayUtc();
  wxTEST_DIALOG(RunFileMaskDlg(nullptr, host.reader, host.treeView, mask), Act<CFileMaskDlg>([&](CFileMaskDlg* dlg) {
                  EXPECT_EQ(dlg->GetTitle(), "File Mask");
                  const CdFileMaskSettings& m = host.app.mask;
                  // 2, not the 7 set in SetUp: the dialog has reset the settings.
                  EXPECT_EQ(m.sizeUptoMb, 2);
                  EXPECT_EQ(m.sizeUptoActive + m.sizeFromActive + m.dateRangeActive + m.maskPresent, 0);
                  EXPECT_EQ(m.monthsActive + m.daysActive, 0);  // nothing is in force until checked
                  EXPECT_EQ(m.deletedEntries, 1);
                  EXPECT_EQ(m.existingEntries, 1);
                  EXPECT_TRUE(host.reader.fileMaskPatterns.empty());
                  EXPECT_TRUE(Ctrl<wxCheckBox>(dlg, 1022)->GetValue());
                  EXPECT_EQ(Ctrl<wxTextCtrl>(dlg, 1028)->GetValue(), "2");
                  // Every size, month, day and date control starts disabled until its box or radio
                  // turns it on.
                  for (int id : {1026, 1028, 1032, 1034, 1031, 1033, 1035, 1044, 1045, 1046}) {
                    EXPECT_FALSE(Enabled(dlg, id)) << id;
                  }
                  // The pickers hold 0-based months, hence the +1 in the comparisons; picker 1044
                  // shows today and 1045 one month before.
                  const wxDateTime andDate = Ctrl<wxDatePickerCtrl>(dlg, 1044)->GetValue();
                  const wxDateTime betweenDate = Ctrl<wxDatePickerCtrl>(dlg, 1045)->GetValue();
                  EXPECT_EQ((CdDate{andDate.GetYear(), andDate.GetMonth() + 1, andDate.GetDay()}), today);
                  EXPECT_EQ((CdDate{betweenDate.GetYear(), betweenDate.GetMonth() + 1, betweenDate.GetDay()}),
                            OneMonthBefore(today));
                  Click(dlg, wxID_CANCEL);
                }));
  // Cancel filters nothing.
  EXPECT_EQ(host.treeView.NodeCount(), 6u);
  EXPECT_EQ(host.app.fileMaskApplied, 0);
}

// Follows the settings through each handler as controls change, and checks that the dialog only
// records values; nothing is filtered until OK.
TEST_F(MaskDialog, HandlersEnableAndRecordAsTheUserGoes) {
  wxTEST_DIALOG(RunFileMaskDlg(nullptr, host.reader, host.treeView, mask), Act<CFileMaskDlg>([&](CFileMaskDlg* dlg) {
                  const CdFileMaskSettings& m = host.app.mask;
                  Type(dlg, 1011, "*.txt;*.doc");
                  Check(dlg, 1025, true);
                  EXPECT_TRUE(Enabled(dlg, 1026));
                  // Typing in the enabled edit both stores the value and puts the lower size limit
                  // in force.
                  Type(dlg, 1026, "3");
                  EXPECT_EQ(m.sizeFromActive, 1);
                  Check(dlg, 1027, true);
                  Type(dlg, 1028, "2");
                  // Checking 1027 while its edit holds 2 puts the upper limit in force at 2.
                  EXPECT_EQ(m.sizeUptoActive, 1);  // in force while checked, 2 included
                  Type(dlg, 1028, "9");
                  EXPECT_EQ(m.sizeUptoMb, 9);
                  Check(dlg, 1025, false);  // unchecking keeps what was entered, out of force
                  EXPECT_FALSE(Enabled(dlg, 1026));
                  EXPECT_EQ(m.sizeFromMb, 3);
                  EXPECT_EQ(m.sizeFromActive, 0);
                  EXPECT_EQ(m.maskPresent, 1);
                  EXPECT_EQ(dlg->MaskText(), "*.txt;*.doc");  // the mask stays what edit 1011 holds
                  Check(dlg, 1004, true);
                  EXPECT_EQ(m.matchCase, 1);

                  // Checking 1029 selects radio 1031 by default and enables its edit 1032; the
                  // days edit 1034 stays off.
                  Check(dlg, 1029, true);
                  EXPECT_TRUE(Ctrl<wxRadioButton>(dlg, 1031)->GetValue());
                  for (int id : {1031, 1032, 1033, 1035, 1046}) EXPECT_TRUE(Enabled(dlg, id)) << id;
                  EXPECT_FALSE(Enabled(dlg, 1034));
                  EXPECT_EQ(m.monthsActive, 1);
                  // Radio 1033 moves the enabled edit from 1032 to 1034 and switches the date
                  // limit from months to days.
                  ChooseRadio(dlg, 1033);
                  EXPECT_TRUE(Enabled(dlg, 1034));
                  EXPECT_FALSE(Enabled(dlg, 1032));
                  EXPECT_EQ(m.monthsActive, 0);
                  EXPECT_EQ(m.daysActive, 1);
                  // Radio 1035 enables both pickers and puts the date range in force.
                  ChooseRadio(dlg, 1035);
                  EXPECT_TRUE(Enabled(dlg, 1044));
                  EXPECT_TRUE(Enabled(dlg, 1045));
                  EXPECT_FALSE(Enabled(dlg, 1034));
                  EXPECT_EQ(m.daysActive, 0);
                  EXPECT_EQ(m.dateRangeActive, 1);  // the range shown is in force
                  // Picker 1045 writes the to-date fields.
                  Pick(dlg, 1045, {2020, 2, 3});
                  EXPECT_EQ((CdDate{m.toYear, m.toMonth, m.toDay}), (CdDate{2020, 2, 3}));
                  // Unchecking 1029 disables every date control and takes the range out of force.
                  Check(dlg, 1029, false);
                  for (int id : {1031, 1032, 1033, 1034, 1035, 1044, 1045, 1046}) EXPECT_FALSE(Enabled(dlg, id)) << id;
                  EXPECT_EQ(m.dateRangeActive, 0);
                  Click(dlg, wxID_CANCEL);
                }));
  // Cancel keeps what the handlers wrote.
  EXPECT_EQ(host.app.mask.sizeUptoMb, 9);
  EXPECT_EQ(host.app.fileMaskApplied, 0);
}

// Each value gets its own dialog run; a rejected value leaves the dialog open with a message, and
// an accepted one goes on to the wait notice.
TEST_F(MaskDialog, DaysAndMonthsOutOfRangeKeepTheDialogOpen) {
  struct Case {
    int id;
    const char* value;
    const char* message;  // null: accepted
  };
  // 30 and 0 pass for days, 11 and 0 for months; one step past either end, or a negative value, is
  // refused.
  const Case cases[] = {
      {1034, "31", "Enter values between 1-30"},
      {1034, "-1", "Enter values between 1-30"},
      {1034, "30", nullptr},
      {1034, "0", nullptr},
      {1032, "12", "Enter values between 1-11"},
      {1032, "-1", "Enter values between 1-11"},
      {1032, "11", nullptr},
      {1032, "0", nullptr},
  };
  for (const Case& c : cases) {
    const auto act = [&](CFileMaskDlg* dlg) {
      Check(dlg, 1029, true);
      // Selects the radio whose edit is being tested, so that edit is enabled to take the value.
      ChooseRadio(dlg, c.id == 1034 ? 1033 : 1031);
      Type(dlg, c.id, c.value);
      Click(dlg, wxID_OK);
      // A return code of 0 means OK did not end the modal run.
      EXPECT_EQ(dlg->GetReturnCode(), c.message ? 0 : wxID_OK) << c.value;
      // A refused value keeps the dialog open, so Cancel is what ends this run.
      if (c.message) Click(dlg, wxID_CANCEL);
    };
    if (c.message) {
      // A refusal shows a message box titled "CD", which the expectation answers.
      wxTEST_DIALOG(RunFileMaskDlg(nullptr, host.reader, host.treeView, mask), Act<CFileMaskDlg>(act),
                    ExpectMessage(c.message, "CD"));
    } else {
      // An accepted value closes the dialog and shows the wait notice, which is dismissed with
      // Cancel.
      wxTEST_DIALOG(RunFileMaskDlg(nullptr, host.reader, host.treeView, mask), Act<CFileMaskDlg>(act),
                    wxExpectDismissableModal<controls::CWaitDlg>(wxID_CANCEL).Describe("the wait notice"));
    }
  }
}

// Only criteria whose box is checked (for dates: Date checked and the radio chosen) filter, sizes
// in the megabytes shown, "upto" whatever its value.
TEST_F(MaskDialog, OnlyCheckedCriteriaFilter) {
  struct Case {
    const char* what;
    // Sets the controls for one case; files lists the sorted file names that should remain after
    // OK.
    std::function<void(CFileMaskDlg*)> set;
    std::vector<std::string> files;
  };
  const std::vector<Case> cases = {
      {"size typed, then unchecked",
       [](CFileMaskDlg* dlg) {
         Check(dlg, 1025, true);
         Type(dlg, 1026, "5");
         // Unchecked, so the typed 5 MB is ignored and all four files remain.
         Check(dlg, 1025, false);
       },
       {"a.txt", "b.doc", "old.txt", "r.txt"}},
      {"days typed, then months (0: no limit) chosen",
       [](CFileMaskDlg* dlg) {
         Check(dlg, 1029, true);
         ChooseRadio(dlg, 1033);
         Type(dlg, 1034, "3");
         // Switching to months takes days out of force; the months value left in the edit sets no
         // limit, so old.txt stays.
         ChooseRadio(dlg, 1031);
       },
       {"a.txt", "b.doc", "old.txt", "r.txt"}},
      {"days typed, then Date unchecked",
       [](CFileMaskDlg* dlg) {
         Check(dlg, 1029, true);
         ChooseRadio(dlg, 1033);
         Type(dlg, 1034, "3");
         Check(dlg, 1029, false);
       },
       {"a.txt", "b.doc", "old.txt", "r.txt"}},
      {"days in force",
       [](CFileMaskDlg* dlg) {
         Check(dlg, 1029, true);
         ChooseRadio(dlg, 1033);
         // Three days drops only old.txt, dated 2001.
         Type(dlg, 1034, "3");
       },
       {"a.txt", "b.doc", "r.txt"}},
      {"upto 1 MB",
       [](CFileMaskDlg* dlg) {
         Check(dlg, 1027, true);
         // 1 MB drops a.txt's 2,000,000 bytes and keeps the 100-byte files.
         Type(dlg, 1028, "1");
       },
       {"b.doc", "old.txt", "r.txt"}},
      {"upto 2 MB", [](CFileMaskDlg* dlg) { Check(dlg, 1027, true); }, {"a.txt", "b.doc", "old.txt", "r.txt"}},
      {"from 1 MB",
       [](CFileMaskDlg* dlg) {
         Check(dlg, 1025, true);
         // 1 MB keeps only a.txt; every other file is 100 bytes.
         Type(dlg, 1026, "1");
       },
       {"a.txt"}},
  };
  // All cases share one host, and each run filters the whole scan again, so an earlier case's
  // result does not narrow a later one.
  for (const auto& c : cases) {
    wxTEST_DIALOG(RunFileMaskDlg(nullptr, host.reader, host.treeView, mask), Act<CFileMaskDlg>([&](CFileMaskDlg* dlg) {
                    c.set(dlg);
                    Click(dlg, wxID_OK);
                  }),
                  wxExpectDismissableModal<controls::CWaitDlg>(wxID_CANCEL).Describe("the wait notice"));
    std::vector<std::string> files;
    for (const auto& n : host.treeView.Nodes()) {
      // Type 1 entries are files, matching the AddEntry calls in SetUp; folders are left out.
      if (n.type == 1) files.push_back(n.name);
    }
    // Sorted, because the expectations do not depend on tree order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.files) << c.what;
  }
}

// "*.txt;" with a lower limit of 2 MB keeps a.txt alone, since its 2,000,000 bytes reach the
// limit; the tree is left with root, docs and a.txt, three nodes.
TEST_F(MaskDialog, OkNarrowsTheTreeAfterTheWaitNotice) {
  wxTEST_DIALOG(RunFileMaskDlg(nullptr, host.reader, host.treeView, mask), Act<CFileMaskDlg>([](CFileMaskDlg* dlg) {
                  Type(dlg, 1011, "*.txt;");
                  Check(dlg, 1025, true);
                  Type(dlg, 1026, "2");
                  Click(dlg, wxID_OK);
                }),
                wxExpectDismissableModal<controls::CWaitDlg>(wxID_CANCEL).Describe("the wait notice"));
  EXPECT_EQ(host.app.fileMaskApplied, 1);
  // The stored mask pattern list stays empty after an applied mask.
  EXPECT_TRUE(host.reader.fileMaskPatterns.empty());
  // The root's contents now show only the folder docs, the one that holds a.txt.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"docs"}));
  EXPECT_NE(host.treeView.FindNode("a.txt", 101), nullptr);
  EXPECT_EQ(host.treeView.NodeCount(), 3u);

  // The next mask filters the whole scan again: the last month keeps all but old.txt.
  wxTEST_DIALOG(RunFileMaskDlg(nullptr, host.reader, host.treeView, mask), Act<CFileMaskDlg>([](CFileMaskDlg* dlg) {
                  Check(dlg, 1029, true);
                  Type(dlg, 1032, "1");
                  Click(dlg, wxID_OK);
                }),
                wxExpectDismissableModal<controls::CWaitDlg>(wxID_CANCEL));
  // One month keeps every file except old.txt: root, docs, r.txt, a.txt and b.doc make five nodes.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"r.txt", "docs"}));
  EXPECT_EQ(host.treeView.NodeCount(), 5u);
}

// Root(0): A(10) [Notes.txt 101, gone.txt 102 deleted], notes.txt 1.
struct FindDialog : ::testing::Test {
  CdHeadlessHost host;
  void SetUp() override {
    cdtest::StartTree(host);
    cdtest::AddEntry(host, 2, "A", 0, 10);
    cdtest::AddEntry(host, 1, "Notes.txt", 10, 101);
    // The final 1 marks gone.txt as deleted; it is a file of 0 bytes dated 2024-05-01.
    cdtest::AddEntry(host, 1, "gone.txt", 10, 102, 0, {2024, 5, 1}, 1);
    cdtest::AddEntry(host, 1, "notes.txt", 0, 1);
    host.treeView.ExpandRoot(1);
    host.app.findMatchCase = 1;  // the command clears it
  }
  // Text of the selected tree item, meaning the folder that holds the match.
  std::string Caret() { return host.treeView.Tree().GetItemText(host.treeView.Tree().GetSelection()); }
  std::string HotRow() { return host.HotRowName(); }
  // Types TEXT, sets the two options and presses OK.
  static Act<CFindDlg> Answer(std::string text, bool matchCase, bool existing) {
    return Act<CFindDlg>([=](CFindDlg* dlg) {
      EXPECT_EQ(dlg->GetTitle(), "Find");
      // Each run starts with match case off and 1006 checked, whatever the last search used.
      EXPECT_FALSE(Ctrl<wxCheckBox>(dlg, 1004)->GetValue());
      EXPECT_TRUE(Ctrl<wxCheckBox>(dlg, 1006)->GetValue());
      EXPECT_EQ(Ctrl<wxStaticText>(dlg, 1002)->GetLabel(), "File");
      Type(dlg, 1003, wxString::FromUTF8(text));
      if (matchCase) Check(dlg, 1004, true);
      if (!existing) Check(dlg, 1006, false);
      Click(dlg, wxID_OK);
    });
  }
  void Find(const std::string& text, bool matchCase, bool existing) {
    // A search that finds nothing would also show a message box; tests that expect that call
    // RunFindDlg themselves.
    wxTEST_DIALOG(RunFindDlg(nullptr, host.reader, host.treeView), Answer(text, matchCase, existing));
  }
};

TEST_F(FindDialog, SelectsTheFirstMatchAndFindNextGoesOn) {
  // Without match case, "NOTES.TXT" finds A's Notes.txt first, so folder A is selected and that
  // row is marked.
  Find("NOTES.TXT", false, true);
  EXPECT_EQ(Caret(), "A");
  EXPECT_EQ(HotRow(), "Notes.txt");
  EXPECT_EQ(host.app.findNext, 1);
  // Find next continues to the root's notes.txt.
  host.treeView.FindNextItem();
  EXPECT_EQ(Caret(), "Root");
  EXPECT_EQ(HotRow(), "notes.txt");

  // With match case only the lower-case name matches, and the option is recorded.
  Find("notes.txt", true, true);
  EXPECT_EQ(HotRow(), "notes.txt");
  EXPECT_EQ(host.app.findMatchCase, 1);

  Find("gone.txt", false, false);  // deleted entries are always candidates
  EXPECT_EQ(Caret(), "A");
  EXPECT_EQ(HotRow(), "gone.txt");
  // Unchecking 1006 is recorded as findExisting 0.
  EXPECT_EQ(host.app.findExisting, 0);
}

// With 1006 unchecked the existing Notes.txt is not a candidate, so the search fails even though
// the case matches, and the failure clears findNext, which was set to 1 beforehand.
TEST_F(FindDialog, NoMatchSaysSoAndDisablesFindNext) {
  host.app.findNext = 1;
  wxTEST_DIALOG(RunFindDlg(nullptr, host.reader, host.treeView), Answer("Notes.txt", true, false),
                ExpectMessage("No Matching Entry Found", "Search Failure"));
  EXPECT_EQ(host.app.findNext, 0);
}

// OK follows the edit: enabled while it holds text, disabled when it is empty again, and Cancel
// stores no text.
TEST_F(FindDialog, OkWaitsForText) {
  wxTEST_DIALOG(RunFindDlg(nullptr, host.reader, host.treeView), Act<CFindDlg>([](CFindDlg* dlg) {
                  Type(dlg, 1003, "x");
                  EXPECT_TRUE(Enabled(dlg, wxID_OK));
                  Type(dlg, 1003, "");
                  EXPECT_FALSE(Enabled(dlg, wxID_OK));
                  Click(dlg, wxID_CANCEL);
                }));
  EXPECT_EQ(host.app.findText, "");
}

// Both buttons are tried with busy set: OK answers 1 and leaves busy on, Cancel answers 0 and
// clears it.
TEST(CdOverwriteDlg, AnswersAndBusyFlag) {
  CdHeadlessHost host;
  for (int button : {wxID_OK, wxID_CANCEL}) {
    host.busy = 1;
    host.app.overwriteAnswer = -1;
    wxTEST_DIALOG(RunOverwriteDlg(nullptr, host.app, host), Act<COverwriteDlg>([button](COverwriteDlg* dlg) {
                    EXPECT_EQ(dlg->GetTitle(), "Imp Note");
                    EXPECT_EQ(Ctrl<wxStaticText>(dlg, 1019)->GetLabel(),
                              "Image File by the same name already exists\nDo You want to Overwrite it?");
                    EXPECT_EQ(Ctrl<wxButton>(dlg, wxID_OK)->GetLabel(), "Overwrite");
                    // Cancel is the default item, so pressing Enter does not overwrite.
                    EXPECT_EQ(dlg->GetDefaultItem(), dlg->FindWindow(wxID_CANCEL));
                    Click(dlg, button);
                  }));
    EXPECT_EQ(host.app.overwriteAnswer, button == wxID_OK ? 1 : 0);
    EXPECT_EQ(host.busy, button == wxID_OK ? 1 : 0);
  }
}

// OK is disabled until a selection event arrives, even though the combo starts on the first drive.
TEST(CdSelectDriveDlg, ListsTheDrivesAndStoresThePick) {
  CdAppState app;
  app.selectedDrive = 0;
  const Strings drives{"/dev/sr0", "/dev/sr1", "/tmp/disc.iso"};
  wxTEST_DIALOG(RunSelectDriveDlg(nullptr, app, drives), Act<CSelectDriveDlg>([&](CSelectDriveDlg* dlg) {
                  EXPECT_EQ(dlg->GetTitle(), "Select Drive");
                  wxBitmapComboBox* combo = dlg->Combo();
                  ASSERT_EQ(combo->GetCount(), 3u);
                  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(combo->GetString(i), drives[i]);
                  EXPECT_EQ(combo->GetSelection(), 0);
                  EXPECT_FALSE(Enabled(dlg, wxID_OK));
                  // SetSelection raises no event, so the event is sent by hand with the chosen
                  // index in its int.
                  combo->SetSelection(2);
                  wxCommandEvent e(wxEVT_COMBOBOX, 1000);
                  e.SetInt(2);
                  Send(combo, e);
                  EXPECT_TRUE(Enabled(dlg, wxID_OK));
                  // The handler stores the pick right away, before OK is pressed.
                  EXPECT_EQ(app.selectedDrive, 2);
                  Click(dlg, wxID_OK);
                }));
  EXPECT_EQ(app.selectedDrive, 2);
}

}  // namespace

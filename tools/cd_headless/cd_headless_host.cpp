// The headless CD frame and prompts, with the program's own views over the in-memory controls.
#include "cd_headless_host.h"

#include "cdengine/commands.h"
#include "probe_output.h"

namespace cd::headless {

using namespace probe;

namespace {
// A null C string becomes empty, so each log field holds a valid string.
std::string Text(const char* s) { return s != nullptr ? s : ""; }
}  // namespace

// The tree and list views are linked to each other and to this host as their frame before the
// list's columns are inserted.
CdHeadlessHost::CdHeadlessHost(std::FILE* out)
    : treeView(treeControl, app), listView(listControl, app), reader(app, this), out_(out) {
  treeView.SetFrame(this);
  treeView.SetListView(&listView);
  listView.SetTreeView(&treeView);
  listView.SetFrame(this);
  listView.InsertColumns();
}

// With a null stream nothing is printed. Each line written gets its own newline.
void CdHeadlessHost::Print(const std::string& line) {
  if (out_ == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
}

// The entry is kept in the log first, and the printed line is made from that stored copy.
void CdHeadlessHost::AddLogEntry(const char* activity, const char* text, const char* status, CdLogIcon icon) {
  log.push_back({Text(activity), Text(text), Text(status), icon});
  Print(LogLine(log.back()));
}

// The bar reads "Reading.." until the first step picks another kind.
void CdHeadlessHost::StartProgressRange(std::uint32_t n) {
  barShown = true;
  barRange = n;
  barSteps = 0;
  barKind_ = BarKind::Reading;
}

// A step sets the bar kind in this order: recovering wins over imaging, and imaging over entries.
// Only a step that is neither adds a tree item. The first such step hands the reader to the tree
// view.
void CdHeadlessHost::StepProgress(std::uint32_t count, std::uint8_t type, const char* name, std::uint32_t parentKey,
                                  std::size_t nameLength, std::uint32_t key) {
  if (!stopFlag) {
    busy = 1;
    barKind_ = app.recovering ? BarKind::Recovered : imaging ? BarKind::Sector : BarKind::Entries;
    barCount_ = count;
    ++barSteps;
    PumpMessages();
    if (!app.recovering && !imaging) {
      if (entriesAdded == 0) treeView.SetReader(&reader);
      ++entriesAdded;
      treeView.AddTreeItem(type, std::string(name != nullptr ? name : "", nameLength), parentKey, key);
      UpdateTotalsPane(reader.foldersCounted, reader.filesCounted);
    }
  }
  // The stop flag is checked again after the pump, so a stop raised during this step's pump is
  // counted here. The first step after a stop hides the bar.
  if (stopFlag) {
    if (stepsAfterStop == 0 && barShown) barShown = false;
    ++stepsAfterStop;
  }
}

void CdHeadlessHost::EndProgress(std::uint32_t n) {
  app.scanUnderWay = 0;
  if (!stopFlag) {
    // Fills the step count up to 10000: with n = 9000, 1000 steps are added.
    if (n < 10000) barSteps += 10000 - n;
    barShown = false;
  }
  // These run whether or not the scan was stopped.
  treeView.ExpandRoot(1);
  busy = 0;
  app.processRunning = 0;
  app.contentsShown = 1;
}

void CdHeadlessHost::UpdateTotalsPane(std::uint32_t folders, std::uint32_t files) {
  totalFolders = folders;
  totalFiles = files;
}

std::string CdHeadlessHost::TotalsPane() const {
  return SizePaneText("Total", reader.totalBytes, totalFiles, totalFolders);
}

std::string CdHeadlessHost::BarText() const {
  char text[64];
  switch (barKind_) {
    case BarKind::Reading:
      return "Reading..";
    case BarKind::Recovered:
      // The count is shown one higher: a barCount_ of 4 reads " 5 Files Recovered".
      std::snprintf(text, sizeof text, " %d Files Recovered", static_cast<int>(barCount_ + 1));
      break;
    case BarKind::Sector:
      std::snprintf(text, sizeof text, "Reading Sector No %ld ", static_cast<long>(barCount_));
      break;
    case BarKind::Entries:
      std::snprintf(text, sizeof text, " %d Entries Found", static_cast<int>(barCount_));
      break;
  }
  return text;
}

void CdHeadlessHost::UpdateMarkedPane() {
  markedPane = SizePaneText("Marked", markedBytes, markedFiles, markedFolders);
}

int CdHeadlessHost::PumpMessages() {
  ++pumps;
  // The hook lets a caller act mid-scan, for example to raise the stop flag. The return value is
  // always 1.
  if (onPump) onPump(*this);
  return 1;
}

void CdHeadlessHost::ClickListRow(const std::string& name, std::uint32_t key) {
  // Only a row whose name and item data both match, and whose state icon has a rectangle, is
  // clicked, at that icon's centre. When no row matches, nothing happens.
  for (int row = 0; row < listControl.GetItemCount(); ++row) {
    controls::ListRect box;
    if (listControl.GetItemText(row, views::kCdColName) != name || listControl.GetItemData(row) != key ||
        !listControl.GetStateIconRect(row, box)) {
      continue;
    }
    listView.OnLButtonDown({box.x + box.width / 2, box.y + box.height / 2});
    return;
  }
}

std::vector<CdHeadlessHost::ShownRow> CdHeadlessHost::Rows() const {
  std::vector<ShownRow> rows;
  for (int row = 0; row < listControl.GetItemCount(); ++row) {
    rows.push_back({listControl.GetItemText(row, views::kCdColName), listControl.GetStateImage(row)});
  }
  return rows;
}

std::string CdHeadlessHost::HotRowName() const {
  const int row = listControl.GetHotItem();
  return row != controls::kNoRow ? listControl.GetItemText(row, views::kCdColName) : std::string();
}

CdAnswer CdHeadlessHost::MessageBox(const std::string& text, const std::string& caption, CdButtons buttons) {
  messages.push_back({caption, text});
  Print(MessageLine(messages.back()));
  // An Ok-only box always answers Ok. Any other box returns the preset okCancelAnswer.
  return buttons == CdButtons::Ok ? kCdAnswerOk : okCancelAnswer;
}

void CdHeadlessHost::RunSelectDriveDialog(const std::vector<std::string>& drives) {
  // A negative or out-of-range choice leaves the selected drive unchanged.
  if (driveChoice >= 0 && static_cast<std::size_t>(driveChoice) < drives.size()) {
    app.selectedDrive = static_cast<std::uint8_t>(driveChoice);
  }
}

}  // namespace cd::headless

// Recovery of CD files into DESTINATION (which ends in "Root"), folder by folder along the tree's
// check marks, with the File Filter deciding per file. The tree view walks its folders in the
// tree's order and along its marks (CdTreeViewPort::WalkRecovery) and hands each to the writer
// below, which writes it: the destination folders, the files' extents, their names and log rows,
// and the counts of the status row.
#pragma once

#include <cstdint>
#include <string>

#include "cdengine/cd_reader.h"

namespace cd {

enum RecoverMode : int { kRecoverMarked = 0, kRecoverAll = 1, kRecoverDeleted = 2 };

// What became of a folder the walk handed to the writer.
struct CdFolderEntered {
  bool walkGoesOn = false;  // false: Stop had ended the walk, and nothing was done
  bool opened = false;      // its destination folder was entered; LeaveFolder leaves it
  bool filesDone = false;   // its files were gone through to the end (no Stop among them)
  bool markedLeft = false;  // with filesDone: one of its files is marked still (it was not written)
};

// The writing side of one recovery, as the tree view's walk sees it.
class CdRecoveryWriter {
 public:
  virtual ~CdRecoveryWriter() = default;
  virtual RecoverMode Mode() const = 0;
  // Stop has come: the walk enters no further folder.
  virtual bool StopEnds() const = 0;
  // Stop has come: the walk ends after the top-level folder in progress.
  virtual bool StopAsked() const = 0;
  // The folder NAME with KEY, shown MARKED (checked or partly checked) or not. Its destination
  // folder is entered below the one entered last, unless it is the tree's Root (the destination
  // itself) or the mode writes no folders; its files that the mode, their marks and the File
  // Filter choose are written there.
  virtual CdFolderEntered EnterFolder(const std::string& name, std::uint32_t key, bool marked, bool isRoot) = 0;
  // Leaves the destination folder entered last.
  virtual void LeaveFolder() = 0;
  // Leaves every folder below the destination.
  virtual void LeaveFolders() = 0;
  // Shows the marked amount the written files have left in the Marked pane.
  virtual void UpdateMarkedPane() = 0;
};

// The recovery of MODE: READER's tree view walks its folders into a writer, then the status row.
void RecoverItems(CCDReader& reader, const std::string& destination, int mode);

// 1 when NAME matches a File Filter pattern ("*." and its extension, or the whole name); 0 when not
// or when there are no patterns.
int MatchesFileFilter(const CCDReader& reader, const std::string& name);
int ComparePattern(const CCDReader& reader, const std::string& extensionPattern, const std::string& name);

// The name a recovered entry is written under: "." , "..", an empty name and names containing '/'
// or NUL would leave the destination or cannot be made, so they get a safe name instead.
std::string SafeOutputName(const std::string& name, std::uint32_t key);

// Adds PATTERN to the File Filter list unless it is there already; false when it was.
bool AddFilterPattern(CCDReader& reader, const std::string& pattern);

}  // namespace cd

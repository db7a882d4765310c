// A name a recovered file or folder is to be written under, found taken in its destination folder:
// the answer given for all entries, or this entry's own, decides what is made of it.
#include <fcntl.h>
#include <sys/stat.h>

#include "ext2engine/app_state.h"
#include "ext2engine/linux_drive.h"
#include "ext2engine/recovery.h"
#include "platform/output_tree.h"

namespace ext2 {

namespace {

constexpr int kMaxRenameAsks = 1000;

bool Exists(int dirFd, const std::string& name) {
  struct stat st {};
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

CLinuxDrive::ClashAnswer CLinuxDrive::SettleNameClash(int dirFd, const std::string& dirPath, std::uint32_t inode,
                                                      std::string& target) {
  using enum FileExistsDecision;
  const AppState& app = App();
  const auto decided = [&app](FileExistsDecision d) { return app.fileExists == d; };
  if (!decided(RenameAll) && !decided(OverwriteAll) && !decided(SkipAll) &&
      !AskAboutClash(dirFd, dirPath, inode, target)) {
    return ClashAnswer::kSkip;
  }
  if (decided(RenameAll)) {
    target = platform::ProposeCopyName(inode, target, [dirFd](const std::string& c) { return Exists(dirFd, c); });
    return ClashAnswer::kRenamed;
  }
  if (decided(Rename)) return Exists(dirFd, target) ? ClashAnswer::kSkip : ClashAnswer::kRenamed;
  // Else Skip, Skip All, or no answer.
  return decided(OverwriteAll) || decided(Overwrite) ? ClashAnswer::kWriteOver : ClashAnswer::kSkip;
}

bool CLinuxDrive::AskAboutClash(int dirFd, const std::string& dirPath, std::uint32_t inode, std::string& target) {
  // This entry's own answer decides it: a question closed without one leaves the decisions of an
  // earlier entry in place, and those must not write over or rename this one.
  AppState& app = App();
  bool answered = frame != nullptr && frame->GetPrompts().FileExists(dirPath, target, inode);
  for (int asks = 0; answered && app.fileExists == FileExistsDecision::Rename && asks < kMaxRenameAsks; ++asks) {
    const std::string wanted = platform::FitNameLength(SafeRecoveredName(app.newName, inode));
    if (!Exists(dirFd, wanted)) {
      target = wanted;
      break;
    }
    answered = frame->GetPrompts().FileExists(dirPath, wanted, inode);
  }
  return answered;
}

}  // namespace ext2

// KRTAction: the installer's two custom actions.
//
// Finalized(handle): deletes <install>/createsc.vbs and <install>/createsc.exe, the
//     helpers that created the shortcuts.
// RollBack(handle): deletes the product's Start-menu shortcuts "Uninstall.exe.lnk",
//     "KRT Folder.lnk" and "KRTDoc.pdf.lnk" under
//     $ALLUSERSPROFILE/Start Menu/Programs/Tolvane Labs/KRT/, then
//     <install>/Documentation/KRTDoc.pdf.lnk.
//
// <install> is the folder two levels above this library's file (GetInstallFolder.h).
// The installer's handle is not read. Both actions always return 0: a failed or
// skipped deletion is no reason to stop an installation or start its rollback.
//
// Deleting is kept to what the names say:
// - only a regular file or a symbolic link itself is unlinked, relative to the
//   opened folder and without following the link; a folder, device or pipe of the
//   same name stays;
// - the folders below the installation folder and below ALLUSERSPROFILE
//   ("Documentation", "Start Menu/Programs/Tolvane Labs/KRT") are entered only when
//   they are real folders, not links to folders elsewhere;
// - ALLUSERSPROFILE is used only when set, absolute, free of ".." components and
//   shorter than 250 characters; otherwise the Start-menu shortcuts are left alone
//   (an unset or relative value would name paths below the current folder);
// - an empty installation folder (the library at or one level below the root) skips
//   the deletions there.
// No folder is removed, even when it becomes empty, and nothing is retried.
// Windows programs learn of the changed environment by a broadcast after Finalized;
// Linux has none: new processes take their environment from their parent.
#include "GetInstallFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

#define KRT_ACTION extern "C" __attribute__((visibility("default")))

namespace {

// Unlinks each of `names` in the folder `base`/`below...` when it is a regular file or
// a symbolic link. `base` is opened as given; the folders below it are entered one
// by one without following links, and every name is looked at and removed relative
// to the last descriptor, so a link named like a target is removed, never its target.
void DeleteIn(const std::string& base, std::initializer_list<const char*> below,
              std::initializer_list<const char*> names) {
  if (base.empty() || base.front() != '/') return;
  int dir = open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (const char* folder : below) {
    if (dir < 0) return;
    const int sub = openat(dir, folder, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(dir);
    dir = sub;
  }
  if (dir < 0) return;
  for (const char* name : names) {
    struct stat st;
    if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Without AT_REMOVEDIR unlinkat refuses folders, even one swapped in meanwhile.
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) unlinkat(dir, name, 0);
  }
  close(dir);
}

// The all-users profile folder, or empty when ALLUSERSPROFILE is unusable.
std::string AllUsersProfile() {
  const char* value = getenv("ALLUSERSPROFILE");
  if (value == nullptr) return {};
  const std::string profile = value;
  if (profile.empty() || profile.front() != '/' || profile.size() >= 250) return {};
  for (size_t begin = 0; begin <= profile.size();) {
    size_t end = profile.find('/', begin);
    if (end == std::string::npos) end = profile.size();
    if (profile.compare(begin, end - begin, "..") == 0) return {};
    begin = end + 1;
  }
  return profile;
}

}  // namespace

KRT_ACTION unsigned int Finalized(unsigned long /*installer handle*/) {
  try {
    DeleteIn(krtsetup::GetInstallFolder(), {}, {"createsc.vbs", "createsc.exe"});
  } catch (...) {
  }
  return 0;
}

KRT_ACTION unsigned int RollBack(unsigned long /*installer handle*/) {
  try {
    DeleteIn(AllUsersProfile(), {"Start Menu", "Programs", "Tolvane Labs", "KRT"},
             {"Uninstall.exe.lnk", "KRT Folder.lnk", "KRTDoc.pdf.lnk"});
    DeleteIn(krtsetup::GetInstallFolder(), {"Documentation"}, {"KRTDoc.pdf.lnk"});
  } catch (...) {
  }
  return 0;
}

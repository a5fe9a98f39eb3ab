// The installation folder of the tools: the folder two levels above the file of the
// module that holds the calling code (bin/SetKRTPath and bin/libKRTAction.so both sit
// one folder below the installation).
//
// Both tools compile GetInstallFolder.cpp in, so each one answers for its own file:
// the program for the program, the action library for the library, never for the
// process that loaded it.
#ifndef KRT_SETPATH_GETINSTALLFOLDER_H
#define KRT_SETPATH_GETINSTALLFOLDER_H

#include <string>

namespace krtsetup {

// The folder two levels above `file`, without a trailing '/': the text before the
// last '/', twice over; a cut that finds no '/' gives the empty text. So
// "/opt/KRT/bin/SetKRTPath" gives "/opt/KRT", while "/bin/SetKRTPath" and
// "/SetKRTPath" give "" (a program at or one level below the root has no
// installation folder of its own).
// Throws std::runtime_error when `file` is no usable module file name: empty,
// relative, or the kernel's own link /proc/self/exe left unresolved (no /proc, or a
// program file that is gone).
std::string InstallFolderOf(const std::string& file);

// InstallFolderOf of this module's file. The file name is taken when the module is
// loaded (links resolved, so later changes of the current folder cannot move it) and
// looked up again at the call when that failed. Throws as InstallFolderOf does.
std::string GetInstallFolder();

}  // namespace krtsetup

#endif  // KRT_SETPATH_GETINSTALLFOLDER_H

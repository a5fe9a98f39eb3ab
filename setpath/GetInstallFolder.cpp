// The installation folder from the file of the module holding this code.
#include "GetInstallFolder.h"

#include "krtwin.h"

#include <stdexcept>

namespace krtsetup {

namespace {

// Any object of this file lies inside the module that compiled it in.
const char module_marker = 0;

// The module's file name as the loader saw it at load time; empty when it could not
// be had. Nothing may escape a static initializer, so failures give the empty text.
std::string FileAtLoad() noexcept {
  try {
    return krtwin::ModuleFileName(&module_marker);
  } catch (...) {
    return {};
  }
}

const std::string file_at_load = FileAtLoad();

// The text before the last '/' of `path`; empty when there is none.
std::string CutLast(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string InstallFolderOf(const std::string& file) {
  // Without /proc the program's name stays the unresolved link itself, which would
  // make "/proc" the installation folder.
  if (file.empty() || file.front() != '/' || file == "/proc/self/exe")
    throw std::runtime_error("the module's file name cannot be obtained");
  return CutLast(CutLast(file));
}

std::string GetInstallFolder() {
  return InstallFolderOf(file_at_load.empty() ? krtwin::ModuleFileName(&module_marker)
                                              : file_at_load);
}

}  // namespace krtsetup

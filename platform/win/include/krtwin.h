// Linux stand-ins for the few Windows process calls the libraries make.
//
// The libraries want to know which file they were loaded from (to find data files
// installed beside them). On Windows that is GetModuleHandleEx + GetModuleFileName;
// here the dynamic loader answers the same question through dladdr.
#pragma once

#include <string>

namespace krtwin {

// Absolute path of the loaded file (shared library or program) whose code or data
// holds `address`. The name is resolved against the current folder and symbolic
// links are followed, so call it while the loader's view is still the one of load
// time (from a static initializer, say). Empty when no loaded file holds the address.
std::string ModuleFileName(const void* address);

// The folder part of `path`: everything up to and including the last '/'.
// Empty when the path holds no '/'.
std::string FolderOf(const std::string& path);

}  // namespace krtwin

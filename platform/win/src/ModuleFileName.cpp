// Module file names through the dynamic loader (the Linux side of GetModuleFileName).
#include "krtwin.h"

#include <dlfcn.h>
#include <link.h>
#include <stdlib.h>

#include <memory>

namespace krtwin {

namespace {

// realpath without a fixed-size buffer; falls back to the name itself when the
// file cannot be resolved (it was removed after loading, for instance).
std::string Resolve(const char* name) {
  std::unique_ptr<char, decltype(&free)> full(realpath(name, nullptr), &free);
  return full ? std::string(full.get()) : std::string(name);
}

// The loader's record of the program itself.
const link_map* ProgramMap() {
  link_map* map = nullptr;
  if (void* self = dlopen(nullptr, RTLD_LAZY)) {
    if (dlinfo(self, RTLD_DI_LINKMAP, &map) != 0) map = nullptr;
    dlclose(self);
  }
  return map;
}

}  // namespace

std::string ModuleFileName(const void* address) {
  if (address == nullptr) return {};
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
      map == nullptr)
    return {};
  // The loader keeps no file name for the program (it was started under whatever
  // name argv[0] holds); the kernel knows its real file.
  if (map == ProgramMap() || map->l_name == nullptr || map->l_name[0] == '\0')
    return Resolve("/proc/self/exe");
  return Resolve(map->l_name);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

}  // namespace krtwin

// Module file names through the loader: the program, a module loaded by absolute,
// relative and very long paths, addresses outside every module, and folder cuts.
#include "krtwin.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// realpath allocates its result when given no buffer, hence free as the deleter. A path that
// cannot be resolved gives an empty string.
std::string RealPath(const std::string& p) {
  std::unique_ptr<char, decltype(&free)> r(realpath(p.c_str(), nullptr), &free);
  return r ? r.get() : "";
}

// Loads a module and closes it at scope end.
struct Loaded {
  void* handle;
  // RTLD_LOCAL keeps the module's symbols out of the lookups of others, so Symbol asks this handle
  // for its own copy of the probe.
  explicit Loaded(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~Loaded() {
    if (handle) dlclose(handle);
  }
  const void* Symbol() const { return dlsym(handle, "krtwin_probe"); }
};

// A variable with static storage, so its address lies in the program's own image, unlike one on
// the stack or heap.
int local_marker = 0;

}  // namespace

TEST(KrtWinModuleFileName, ProgramIsItsOwnFile) {
  const std::string self = RealPath("/proc/self/exe");
  ASSERT_FALSE(self.empty());
  EXPECT_EQ(krtwin::ModuleFileName(reinterpret_cast<const void*>(&RealPath)), self);
  EXPECT_EQ(krtwin::ModuleFileName(&local_marker), self);  // data counts as well as code
}

TEST(KrtWinModuleFileName, LibraryLoadedByAbsolutePath) {
  Loaded lib(KRTWIN_PROBE);
  ASSERT_NE(lib.Symbol(), nullptr) << dlerror();
  EXPECT_EQ(krtwin::ModuleFileName(lib.Symbol()), RealPath(KRTWIN_PROBE));
}

TEST(KrtWinModuleFileName, LibraryLoadedByRelativePathIsAbsolute) {
  const fs::path probe = fs::path(KRTWIN_PROBE);
  const fs::path before = fs::current_path();
  fs::current_path(probe.parent_path());
  {
    // The "./" matters: dlopen searches the library folders for a name without a slash.
    Loaded lib("./" + probe.filename().string());
    ASSERT_NE(lib.Symbol(), nullptr) << dlerror();
    EXPECT_EQ(krtwin::ModuleFileName(lib.Symbol()), RealPath(KRTWIN_PROBE));
  }
  // The current folder belongs to the whole process, so later tests would otherwise run in the
  // probe's folder.
  fs::current_path(before);
}

TEST(KrtWinModuleFileName, PathLongerThanTheOldFixedBufferIsKeptWhole) {
  // More than 260 characters: a fixed Windows-sized buffer would cut it.
  const fs::path root = fs::temp_directory_path() / ("krtwin_" + std::to_string(getpid()));
  fs::path deep = root;
  // Eight names of 40 characters, each with a slash, add 328 characters to the root, while each
  // name stays within the usual limit of 255.
  for (int i = 0; i < 8; ++i) deep /= std::string(40, static_cast<char>('a' + i));
  fs::create_directories(deep);
  const fs::path copy = deep / "libprobe.so";
  fs::copy_file(KRTWIN_PROBE, copy, fs::copy_options::overwrite_existing);
  // Resolved only after the copy, since realpath needs an existing file; the temporary folder may
  // itself be reached through a link.
  const std::string expected = RealPath(copy.string());
  ASSERT_GT(expected.size(), 300u);
  {
    Loaded lib(copy.string());
    ASSERT_NE(lib.Symbol(), nullptr) << dlerror();
    const std::string name = krtwin::ModuleFileName(lib.Symbol());
    EXPECT_EQ(name, expected);
    // FolderOf keeps the final slash and realpath gives none, so one is added.
    EXPECT_EQ(krtwin::FolderOf(name), RealPath(deep.string()) + "/");
  }
  // The inner scope has already closed the module by the time its file is deleted.
  fs::remove_all(root);
}

TEST(KrtWinModuleFileName, AddressOutsideEveryModuleGivesNothing) {
  // A heap address is valid memory but part of no loaded file; like null, it gives an empty name.
  auto heap = std::make_unique<int>(1);
  EXPECT_EQ(krtwin::ModuleFileName(heap.get()), "");
  EXPECT_EQ(krtwin::ModuleFileName(nullptr), "");
}

TEST(KrtWinFolderOf, KeepsTextUpToTheLastSlash) {
  // The cut falls after the last slash: a path ending in one is unchanged, and a bare name has no
  // folder at all.
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/usr/lib/libx.so", "/usr/lib/"},
      {"/libx.so", "/"},
      {"/usr/lib/", "/usr/lib/"},
      {"libx.so", ""},
      {"", ""},
      {"a/b", "a/"},
  };
  for (const auto& c : cases) EXPECT_EQ(krtwin::FolderOf(c.path), c.folder) << c.path;
}

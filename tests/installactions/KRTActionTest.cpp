// The installer actions end to end: the library is copied to <tmp>/inst/bin/, opened
// with dlopen, and each action is run over a tree holding its files, bystanders with
// similar names and places, and entries of other kinds under the names it deletes.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

using namespace krttest;
namespace fs = std::filesystem;

namespace {

using Action = unsigned int (*)(unsigned long);

const char kMenu[] = "profile/Start Menu/Programs/Tolvane Labs/KRT/";

// Every name below `root`, relative to it; folders end with '/'. Links are listed,
// not followed.
std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> names;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    std::string name = it->path().lexically_relative(root).string();
    if (it->is_directory() && !it->is_symlink()) name += '/';
    names.insert(name);
  }
  return names;
}

std::set<std::string> Without(std::set<std::string> names, const std::set<std::string>& gone) {
  for (const auto& g : gone) names.erase(g);
  return names;
}

class KRTAction : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.ok());
    root = tmp.path();
    if (const char* p = getenv("ALLUSERSPROFILE")) saved_profile = p;
    saved_cwd = fs::current_path();
    ASSERT_TRUE(MakeFolders(root + "/inst/bin"));
    ASSERT_TRUE(CopyFile(KRTACTION_LIB, root + "/inst/bin/libKRTAction.so", 0755));
    Open(root + "/inst/bin/libKRTAction.so");
    setenv("ALLUSERSPROFILE", (root + "/profile").c_str(), 1);
  }

  void TearDown() override {
    if (library) dlclose(library);
    if (saved_profile)
      setenv("ALLUSERSPROFILE", saved_profile->c_str(), 1);
    else
      unsetenv("ALLUSERSPROFILE");
    fs::current_path(saved_cwd);
  }

  void Open(const std::string& file) {
    library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    finalized = reinterpret_cast<Action>(dlsym(library, "Finalized"));
    rollback = reinterpret_cast<Action>(dlsym(library, "RollBack"));
    ASSERT_NE(finalized, nullptr);
    ASSERT_NE(rollback, nullptr);
  }

  // The six files the actions delete, and bystanders next to them, one level off or
  // with a similar name.
  void Populate() {
    for (const char* folder : {"inst/Documentation", "profile/Start Menu/Programs/Tolvane Labs/KRT"})
      ASSERT_TRUE(MakeFolders(root + "/" + folder));
    const std::string menu = kMenu;
    for (const std::string& name : std::initializer_list<std::string>{
             "inst/createsc.vbs", "inst/createsc.exe", "inst/Documentation/KRTDoc.pdf.lnk",
          menu + "Uninstall.exe.lnk", menu + "KRT Folder.lnk",
          menu + "KRTDoc.pdf.lnk",
          // bystanders
          "createsc.vbs", "inst/bin/createsc.vbs", "inst/bin/createsc.exe", "inst/createsc.vbs.bak",
          "inst/KRTDoc.pdf.lnk", "inst/Documentation/KRTDoc.pdf", menu + "Other.lnk",
          "profile/Start Menu/Programs/Tolvane Labs/Uninstall.exe.lnk", "profile/KRTDoc.pdf.lnk"})
      ASSERT_TRUE(WriteFile(root + "/" + name, "x"));
  }

  TempFolder tmp;
  std::string root;
  std::optional<std::string> saved_profile;
  fs::path saved_cwd;
  void* library = nullptr;
  Action finalized = nullptr;
  Action rollback = nullptr;
};

TEST_F(KRTAction, FinalizedDeletesTheTwoHelpersOnly) {
  Populate();
  const auto before = Tree(root);
  EXPECT_EQ(finalized(0), 0u);
  EXPECT_EQ(Tree(root), Without(before, {"inst/createsc.vbs", "inst/createsc.exe"}));
  EXPECT_EQ(finalized(12345), 0u);  // nothing left to delete; the handle is never read
  EXPECT_EQ(Tree(root), Without(before, {"inst/createsc.vbs", "inst/createsc.exe"}));
}

TEST_F(KRTAction, RollBackDeletesTheShortcutsOnlyAndKeepsTheFolders) {
  Populate();
  const auto before = Tree(root);
  EXPECT_EQ(rollback(0), 0u);
  const std::string menu = kMenu;
  EXPECT_EQ(Tree(root), Without(before, {menu + "Uninstall.exe.lnk", menu + "KRT Folder.lnk",
                                         menu + "KRTDoc.pdf.lnk", "inst/Documentation/KRTDoc.pdf.lnk"}));
  EXPECT_TRUE(fs::is_directory(root + "/" + menu));
  EXPECT_TRUE(fs::is_directory(root + "/inst/Documentation"));
}

TEST_F(KRTAction, OnlyFilesAndLinksThemselvesAreDeleted) {
  ASSERT_TRUE(MakeFolders(root + "/inst/createsc.vbs"));  // a folder under a file's name
  ASSERT_TRUE(WriteFile(root + "/inst/createsc.vbs/inside", "x"));
  ASSERT_TRUE(WriteFile(root + "/target.exe", "x"));
  ASSERT_EQ(symlink((root + "/target.exe").c_str(), (root + "/inst/createsc.exe").c_str()), 0);
  ASSERT_TRUE(MakeFolders(root + "/docs"));
  ASSERT_TRUE(WriteFile(root + "/docs/KRTDoc.pdf.lnk", "x"));
  ASSERT_TRUE(MakeFolders(root + "/inst/Documentation"));
  ASSERT_EQ(symlink((root + "/docs").c_str(), (root + "/inst/Documentation/KRTDoc.pdf.lnk").c_str()), 0);
  ASSERT_TRUE(MakeFolders(root + "/" + kMenu));
  const std::string menu = kMenu;
  ASSERT_EQ(symlink("nowhere", (root + "/" + menu + "KRT Folder.lnk").c_str()), 0);  // dangling
  ASSERT_EQ(mkfifo((root + "/" + menu + "Uninstall.exe.lnk").c_str(), 0644), 0);
  ASSERT_TRUE(MakeFolders(root + "/" + menu + "KRTDoc.pdf.lnk"));
  const auto before = Tree(root);
  EXPECT_EQ(finalized(0), 0u);
  EXPECT_EQ(rollback(0), 0u);
  EXPECT_EQ(Tree(root), Without(before, {"inst/createsc.exe", "inst/Documentation/KRTDoc.pdf.lnk",
                                         menu + "KRT Folder.lnk"}));
}

TEST_F(KRTAction, LinkedFoldersBelowTheBaseAreNotEntered) {
  // Documentation and Start Menu lead elsewhere: what lies there is not the product's.
  for (const char* folder : {"elsewhere/Programs/Tolvane Labs/KRT", "inst"})
    ASSERT_TRUE(MakeFolders(root + "/" + folder));
  for (const char* name : {"elsewhere/KRTDoc.pdf.lnk", "elsewhere/Programs/Tolvane Labs/KRT/KRTDoc.pdf.lnk"})
    ASSERT_TRUE(WriteFile(root + "/" + name, "x"));
  ASSERT_TRUE(MakeFolders(root + "/profile"));
  ASSERT_EQ(symlink("../elsewhere", (root + "/inst/Documentation").c_str()), 0);
  ASSERT_EQ(symlink("../elsewhere", (root + "/profile/Start Menu").c_str()), 0);
  const auto before = Tree(root);
  EXPECT_EQ(rollback(0), 0u);
  EXPECT_EQ(Tree(root), before);
}

TEST_F(KRTAction, StartMenuIsLeftAloneUnlessTheProfileFolderIsSafe) {
  // Shortcuts wherever an unchecked value would lead: below the current folder for
  // unset, empty and relative values, and the real ones for values with "..".
  fs::current_path(root);
  if (root.size() > 200) GTEST_SKIP() << "the temporary folder leaves no room for the length cases";
  const std::string longer(250 - root.size() - 1, 'p');  // root + '/' + longer: 250 characters
  const std::string longest = longer.substr(1);          // 249 characters
  const std::string menu = "/Start Menu/Programs/Tolvane Labs/KRT/";
  for (const std::string& folder : {std::string("profile"), std::string("%ALLUSERSPROFILE%"),
                                    std::string("Start Menu/.."), std::string("..p"), longer, longest}) {
    ASSERT_TRUE(MakeFolders(root + "/" + folder + menu));
    ASSERT_TRUE(WriteFile(root + "/" + folder + menu + "KRTDoc.pdf.lnk", "x"));
  }
  ASSERT_TRUE(MakeFolders(root + "/x"));
  ASSERT_EQ(symlink("profile", (root + "/plink").c_str()), 0);
  const struct {
    std::optional<std::string> value;
    std::string deleted;  // the profile folder whose shortcut goes, if any
  } cases[] = {
      {std::nullopt, ""},
      {"", ""},
      {"profile", ""},
      {"./profile", ""},
      {root + "/x/../profile", ""},
      {root + "/profile/..", ""},  // would name <tmp>/Start Menu/..
      {root + "/" + longer, ""},
      {root + "/" + longest, longest},
      {root + "//profile/", "profile"},
      {root + "/plink", "profile"},  // the profile folder itself may be reached by a link
      {root + "/..p", "..p"},  // a name that starts with dots is no parent folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? *c.value : "<unset>");
    std::set<std::string> present;
    for (const auto& name : Tree(root))
      if (name.ends_with(".lnk")) present.insert(name);
    if (c.value)
      setenv("ALLUSERSPROFILE", c.value->c_str(), 1);
    else
      unsetenv("ALLUSERSPROFILE");
    EXPECT_EQ(rollback(0), 0u);
    std::set<std::string> left;
    for (const auto& name : Tree(root))
      if (name.ends_with(".lnk")) left.insert(name);
    EXPECT_EQ(left, c.deleted.empty() ? present
                                      : Without(present, {c.deleted + menu + "KRTDoc.pdf.lnk"}));
  }
}

TEST_F(KRTAction, LibraryLoadedByRelativePathKeepsItsFolderAfterTheCurrentFolderChanges) {
  dlclose(library);
  library = nullptr;
  ASSERT_TRUE(WriteFile(root + "/inst/createsc.vbs", "x"));
  // The same relative path below another folder, with files that must stay.
  ASSERT_TRUE(MakeFolders(root + "/other/inst/bin"));
  ASSERT_TRUE(CopyFile(KRTACTION_LIB, root + "/other/inst/bin/libKRTAction.so", 0755));
  ASSERT_TRUE(WriteFile(root + "/other/inst/createsc.vbs", "x"));
  fs::current_path(root);
  Open("./inst/bin/libKRTAction.so");
  fs::current_path(root + "/other");
  EXPECT_EQ(finalized(0), 0u);
  EXPECT_FALSE(Exists(root + "/inst/createsc.vbs"));
  EXPECT_TRUE(Exists(root + "/other/inst/createsc.vbs"));
}

TEST_F(KRTAction, NothingToDeleteStillSucceeds) {
  const auto before = Tree(root);
  EXPECT_EQ(finalized(0), 0u);
  EXPECT_EQ(rollback(~0ul), 0u);
  EXPECT_EQ(Tree(root), before);
}

TEST_F(KRTAction, ExportsTheTwoActionsOnly) {
  EXPECT_EQ(dlsym(library, "_ZN8krtsetup16GetInstallFolderEv"), nullptr);
  EXPECT_EQ(dlsym(library, "_ZN6krtwin14ModuleFileNameEPKv"), nullptr);
}

}  // namespace

// SetKRTPath end to end: the program is copied into awkward installation folders and
// run with a stand-in host (a shell script that logs its arguments) on a private PATH.
// Also the installation-folder rule itself.
#include "GetInstallFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace krttest;

namespace {

// A stand-in host: writes its argument count and then each argument, one a line, to
// $KRT_FAKE_LOG/<tag>.log. `before` runs first.
std::string FakeHost(const std::string& tag, const std::string& before = "") {
  return "#!/bin/sh\n" + before +
         "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > "
         "\"$KRT_FAKE_LOG/" + tag + ".log\"\n";
}

// `text` inside a ZORARU string literal: each apostrophe written twice. The
// temporary root may hold apostrophes of its own (TMPDIR).
std::string InLiteral(std::string text) {
  for (size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2))
    text.insert(at, 1, '\'');
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

constexpr int kCannotPrepare = 77;

// Hides /proc from this process and its children: a private mount namespace with an
// empty file system over /proc. Needs the right to make namespaces (root, mostly).
bool HideProc() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
}

class SetKRTPath : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.ok());
    root = tmp.path();
    install = root + "/Inst 'A $(x)";
    program = install + "/bin/SetKRTPath";
    ASSERT_TRUE(MakeFolders(install + "/bin"));
    ASSERT_TRUE(CopyFile(SETKRTPATH_EXE, program, 0755));
    ASSERT_TRUE(MakeFolders(root + "/logs"));
    // Hosts that must never run: one in the current folder, one below it.
    cwd = root + "/cwd";
    ASSERT_TRUE(MakeFolders(cwd + "/sub"));
    ASSERT_TRUE(WriteFile(cwd + "/zoraru", FakeHost("decoy"), 0755));
    ASSERT_TRUE(WriteFile(cwd + "/sub/zoraru", FakeHost("relative"), 0755));
  }

  // Runs `file` with PATH set to `path` (unset when none) and KRT_FAKE_LOG, after
  // changing into each of `folders` in turn (the current folder when none is given).
  // Gives the exit code, or -1 when the program did not end normally.
  // `prepare`, when given, runs in the child first; when it fails the child ends with
  // kCannotPrepare.
  int Run(const std::string& file, const std::optional<std::string>& path,
          std::vector<std::string> folders = {}, bool (*prepare)() = nullptr) {
    if (folders.empty()) folders.push_back(cwd);
    std::vector<std::string> env = {"KRT_FAKE_LOG=" + root + "/logs"};
    if (path) env.push_back("PATH=" + *path);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = file;
    char* argv[] = {arg0.data(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
      if (prepare && !prepare()) _exit(kCannotPrepare);
      for (const auto& f : folders)
        if (chdir(f.c_str()) != 0) _exit(126);
      execve(file.c_str(), argv, envp.data());
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::string> Log(const std::string& tag) const {
    return Lines(ReadFile(root + "/logs/" + tag + ".log"));
  }

  // The tags of the stand-in hosts that ran.
  std::set<std::string> Ran() const {
    std::set<std::string> tags;
    for (const char* tag : {"decoy", "relative", "host", "a", "b"})
      if (Exists(root + "/logs/" + tag + ".log")) tags.insert(tag);
    return tags;
  }

  TempFolder tmp;
  std::string root, install, program, cwd;
};

TEST_F(SetKRTPath, HostGetsTheScriptAsOneArgumentWithTheFolderUnchangedButApostrophes) {
  // The host takes a while and fails: the launcher waits for it and still exits 0.
  ASSERT_TRUE(MakeFolders(root + "/host"));
  ASSERT_TRUE(WriteFile(root + "/host/zoraru", FakeHost("host", "/bin/sleep 0.3\n") + "exit 5\n",
                        0755));
  EXPECT_EQ(Run(program, root + "/host"), 0);
  const std::vector<std::string> expected = {
      "2", "-r", "run('" + InLiteral(root) + "/Inst ''A $(x)/KRT2/MFiles/SetKRTPath.m')"};
  EXPECT_EQ(Log("host"), expected);
  EXPECT_EQ(Ran(), std::set<std::string>{"host"});
}

TEST_F(SetKRTPath, HostIsSearchedOnlyInAbsolutePathEntries) {
  enum Kind { kHost, kPlainFile, kFolder };
  struct Placed {
    const char* folder;
    Kind kind;
  };
  const struct {
    const char* what;
    std::optional<std::string> path;  // "@" stands for the temporary root
    std::vector<Placed> placed;
    std::set<std::string> ran;
  } cases[] = {
      {"only the current folder", ".", {}, {}},
      {"an empty PATH", "", {}, {}},
      {"empty entries around a host", ":@/a:", {{"a", kHost}}, {"a"}},
      {"relative entries", "sub:./sub:cwd:..", {}, {}},
      {"the first host wins", "@/a:@/b", {{"a", kHost}, {"b", kHost}}, {"a"}},
      {"a file without execute permission", "@/a:@/b", {{"a", kPlainFile}, {"b", kHost}}, {"b"}},
      {"a folder named zoraru", "@/a:@/b", {{"a", kFolder}, {"b", kHost}}, {"b"}},
      {"an entry with a trailing slash", ".:@/a/", {{"a", kHost}}, {"a"}},
      {"no host anywhere", "@/a:.:", {}, {}},
      {"PATH unset: the default path, never the current folder", std::nullopt, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"a", "b"}) RemoveTree(root + "/" + f);
    RemoveTree(root + "/logs");
    ASSERT_TRUE(MakeFolders(root + "/logs"));
    for (const auto& p : c.placed) {
      const std::string folder = root + "/" + p.folder;
      ASSERT_TRUE(MakeFolders(folder));
      if (p.kind == kFolder)
        ASSERT_TRUE(MakeFolders(folder + "/zoraru"));
      else
        ASSERT_TRUE(WriteFile(folder + "/zoraru", FakeHost(p.folder), p.kind == kHost ? 0755 : 0644));
    }
    std::optional<std::string> path = c.path;
    if (path)
      for (size_t at = path->find('@'); at != std::string::npos; at = path->find('@', at + 1))
        path->replace(at, 1, root);
    EXPECT_EQ(Run(program, path), 0);
    EXPECT_EQ(Ran(), c.ran);
  }
}

TEST_F(SetKRTPath, FolderComesFromTheProgramFileNotFromTheLinkThatStartedIt) {
  ASSERT_TRUE(MakeFolders(root + "/host"));
  ASSERT_TRUE(WriteFile(root + "/host/zoraru", FakeHost("host"), 0755));
  ASSERT_TRUE(MakeFolders(root + "/links/bin"));
  ASSERT_EQ(symlink(program.c_str(), (root + "/links/bin/SetKRTPath").c_str()), 0);
  EXPECT_EQ(Run(root + "/links/bin/SetKRTPath", root + "/host"), 0);
  const std::vector<std::string> log = Log("host");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], "run('" + InLiteral(root) + "/Inst ''A $(x)/KRT2/MFiles/SetKRTPath.m')");
}

TEST_F(SetKRTPath, FolderWithALineBreakStartsNothing) {
  // A line break would end the statement and begin one of the folder's choosing.
  ASSERT_TRUE(MakeFolders(root + "/host"));
  ASSERT_TRUE(WriteFile(root + "/host/zoraru", FakeHost("host"), 0755));
  for (const std::string folder : {"/x')\ndelete('y", "/tab\there", "/del\x7f"}) {
    SCOPED_TRACE(folder);
    ASSERT_TRUE(MakeFolders(root + folder + "/bin"));
    ASSERT_TRUE(CopyFile(SETKRTPATH_EXE, root + folder + "/bin/SetKRTPath", 0755));
    EXPECT_EQ(Run(root + folder + "/bin/SetKRTPath", root + "/host"), 0);
    EXPECT_EQ(Ran(), std::set<std::string>{});
  }
}

TEST_F(SetKRTPath, LongInstallationFolderIsPassedWhole) {
  std::string folder = root;
  for (char c = 'a'; c < 'k'; ++c) folder += "/" + std::string(200, c);  // over 2000 characters
  ASSERT_TRUE(MakeFolders(folder + "/bin"));
  ASSERT_TRUE(CopyFile(SETKRTPATH_EXE, folder + "/bin/SetKRTPath", 0755));
  ASSERT_TRUE(MakeFolders(root + "/host"));
  ASSERT_TRUE(WriteFile(root + "/host/zoraru", FakeHost("host"), 0755));
  EXPECT_EQ(Run(folder + "/bin/SetKRTPath", root + "/host"), 0);
  const std::vector<std::string> expected = {"2", "-r",
                                             "run('" + InLiteral(folder) + "/KRT2/MFiles/SetKRTPath.m')"};
  EXPECT_EQ(Log("host"), expected);
}

TEST_F(SetKRTPath, ProgramFileNameBeyondPathMaxStartsNothing) {
  // The kernel cannot name a file this deep, so the folder is unknown: nothing runs.
  const std::string part(250, 'd');
  std::vector<std::string> folders = {root};
  int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dir, 0);
  for (int i = 0; i < 20; ++i) {  // 5000 characters
    ASSERT_EQ(mkdirat(dir, part.c_str(), 0755), 0);
    const int sub = openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(dir);
    ASSERT_GE(dir = sub, 0);
    folders.push_back(part);
  }
  ASSERT_EQ(mkdirat(dir, "bin", 0755), 0);
  folders.push_back("bin");
  {
    const std::string image = ReadFile(SETKRTPATH_EXE);
    const int out = openat(dir, "bin/SetKRTPath", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    ASSERT_GE(out, 0);
    ASSERT_EQ(write(out, image.data(), image.size()), static_cast<ssize_t>(image.size()));
    close(out);
  }
  close(dir);
  ASSERT_TRUE(MakeFolders(root + "/host"));
  ASSERT_TRUE(WriteFile(root + "/host/zoraru", FakeHost("host"), 0755));
  EXPECT_EQ(Run("./SetKRTPath", root + "/host", folders), 0);
  EXPECT_EQ(Ran(), std::set<std::string>{});
}

TEST_F(SetKRTPath, WithoutProcTheProgramFileIsUnknownAndNothingRuns) {
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer's runtime in the program reads /proc for its own bookkeeping
  // and misreports without it.
  GTEST_SKIP() << "a sanitized program cannot run without /proc";
#endif
  ASSERT_TRUE(MakeFolders(root + "/host"));
  ASSERT_TRUE(WriteFile(root + "/host/zoraru", FakeHost("host"), 0755));
  const int code = Run(program, root + "/host", {}, HideProc);
  if (code == kCannotPrepare) GTEST_SKIP() << "no right to make a mount namespace here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Ran(), std::set<std::string>{});
}

TEST(InstallFolderOf, TwoLevelsAboveTheFileWithoutTrailingSlash) {
  const struct {
    const char* file;
    const char* folder;
  } cases[] = {
      {"/opt/Imaging/bin/SetKRTPath", "/opt/Imaging"},
      {"/opt/Program Files/Inst 'A $(x)/bin/SetKRTPath", "/opt/Program Files/Inst 'A $(x)"},
      {"/bin/SetKRTPath", ""},  // one level below the root
      {"/SetKRTPath", ""},      // in the root: the second cut finds no '/'
      {"/a/b/", "/a"},
  };
  for (const auto& c : cases) EXPECT_EQ(krtsetup::InstallFolderOf(c.file), c.folder) << c.file;
}

TEST(InstallFolderOf, RefusesNamesThatAreNoModuleFile) {
  for (const char* file : {"", "SetKRTPath", "bin/SetKRTPath", "./x/bin/SetKRTPath", "/proc/self/exe"})
    EXPECT_THROW(krtsetup::InstallFolderOf(file), std::runtime_error) << file;
}

TEST(GetInstallFolder, IsTheFolderTwoLevelsAboveThisProgram) {
  std::unique_ptr<char, decltype(&free)> self(realpath("/proc/self/exe", nullptr), &free);
  ASSERT_TRUE(self);
  std::string expected = self.get();
  for (int i = 0; i < 2; ++i) expected.erase(expected.rfind('/'));
  EXPECT_EQ(krtsetup::GetInstallFolder(), expected);
}

}  // namespace

// A private temporary folder for tests that work on real files, removed with all it
// holds at scope end. Removal goes folder by folder through descriptors, so it also
// copes with trees deeper than PATH_MAX and with names holding any character, and it
// never follows a symbolic link out of the tree.
#ifndef KRT_TESTS_SETPATH_TEMPFOLDER_H
#define KRT_TESTS_SETPATH_TEMPFOLDER_H

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace krttest {

// Removes every entry of the open folder `dir`, folders depth first.
inline void RemoveEntries(int dir) {
  DIR* d = fdopendir(dup(dir));
  if (d == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  for (const auto& name : names) {
    struct stat st;
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int sub = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) {
        RemoveEntries(sub);
        close(sub);
      }
      unlinkat(dir, name.c_str(), AT_REMOVEDIR);
    } else {
      unlinkat(dir, name.c_str(), 0);
    }
  }
}

// Removes `path` with everything below it; a symbolic link is removed, not followed.
inline void RemoveTree(const std::string& path) {
  const int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) {
    unlink(path.c_str());
    return;
  }
  RemoveEntries(dir);
  close(dir);
  rmdir(path.c_str());
}

class TempFolder {
 public:
  TempFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/krt_test_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    // Resolved, as the programs under test see their own files.
    std::unique_ptr<char, decltype(&free)> full(realpath(pattern.c_str(), nullptr), &free);
    path_ = full ? full.get() : pattern;
  }
  ~TempFolder() {
    if (!path_.empty()) RemoveTree(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Creates `path` and every missing folder above it (mode 0755).
inline bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

inline bool WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!(out << text)) return false;
  }
  return chmod(path.c_str(), mode) == 0;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool CopyFile(const std::string& from, const std::string& to, mode_t mode) {
  std::ifstream in(from, std::ios::binary);
  return in && WriteFile(to, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), mode);
}

// Whether anything (a dangling link included) has the name `path`.
inline bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace krttest

#endif  // KRT_TESTS_SETPATH_TEMPFOLDER_H

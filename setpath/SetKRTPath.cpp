// SetKRTPath: starts the ZORARU host with the installation's path-setting script.
//
// The host gets the arguments
//   zoraru  -r  run('<installation folder>/KRT2/MFiles/SetKRTPath.m')
// with the installation folder found from this program's own file (two levels above
// it, see GetInstallFolder.h). No command interpreter is involved: the three
// arguments go to the host as they are, so blanks, quotes, '$' and the like in the
// folder reach it unchanged; only the apostrophe is doubled, which is how a ZORARU
// string literal holds one. A folder with a line break or another control character
// cannot be written as such a literal: then nothing runs.
//
// The host is the first executable regular file named "zoraru" in an absolute entry
// of PATH. Empty, "." and other relative entries are skipped, so nothing is ever
// started from the current folder; without PATH the system's default path is
// searched. When no host is found nothing runs.
//
// The program reads no arguments and prints nothing. It waits for the host to end
// and exits with 0 whatever happened: an installer calls it and has nothing to do
// with a failure.
#include "GetInstallFolder.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

const char kHostName[] = "zoraru";

// The ZORARU statement that runs the script: run('<folder>/KRT2/MFiles/SetKRTPath.m'),
// every apostrophe of the folder doubled inside the string literal.
std::string RunStatement(const std::string& folder) {
  std::string statement = "run('";
  for (char c : folder) {
    statement += c;
    if (c == '\'') statement += '\'';
  }
  statement += "/KRT2/MFiles/SetKRTPath.m')";
  return statement;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// The system's default search path, as the exec family uses when PATH is unset.
std::string DefaultPath() {
  const size_t size = confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return "/bin:/usr/bin";
  std::string path(size, '\0');
  confstr(_CS_PATH, path.data(), size);
  path.resize(size - 1);
  return path;
}

// Full path of the host, or empty when no absolute PATH entry holds one.
std::string FindHost() {
  const char* env = getenv("PATH");
  const std::string search = env ? std::string(env) : DefaultPath();
  size_t begin = 0;
  for (;;) {
    const size_t end = search.find(':', begin);
    const std::string entry = search.substr(begin, end == std::string::npos ? end : end - begin);
    if (!entry.empty() && entry.front() == '/') {
      std::string candidate = entry;
      if (candidate.back() != '/') candidate += '/';
      candidate += kHostName;
      if (IsExecutableFile(candidate)) return candidate;
    }
    if (end == std::string::npos) return {};
    begin = end + 1;
  }
}

// Starts the host with the statement and waits for it to end; its result is not used.
void RunHost(const std::string& host, const std::string& statement) {
  std::vector<char> name(kHostName, kHostName + sizeof kHostName);
  std::vector<char> option = {'-', 'r', '\0'};
  std::vector<char> text(statement.c_str(), statement.c_str() + statement.size() + 1);
  char* argv[] = {name.data(), option.data(), text.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, host.c_str(), nullptr, nullptr, argv, environ) != 0) return;
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// A ZORARU string literal holds no line break or other control character, so a
// folder with one cannot be named, and a line break would end the statement early
// and start another.
bool FitsLiteral(const std::string& folder) {
  for (unsigned char c : folder)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

int main() {
  try {
    const std::string folder = krtsetup::GetInstallFolder();
    if (!FitsLiteral(folder)) return 0;
    const std::string statement = RunStatement(folder);
    const std::string host = FindHost();
    if (!host.empty()) RunHost(host, statement);
  } catch (...) {
  }
  return 0;
}

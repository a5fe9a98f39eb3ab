// The one way a reader opens its file (see ReadFile.h).
#include "Common/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "Exception.h"

void RefuseReadFile(const std::string& path) {
    const std::string message = "Could not read file: " + path + "\n";
    Exception::Verify(false, message.c_str(), __FILE__, __LINE__, 0);
    std::abort();  // not reached: Verify throws for a false condition
}

ReadFile::ReadFile(const std::string& filePath) : path(filePath) {
    if (path.empty()) RefuseReadFile(path);
    do {
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) RefuseReadFile(path);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        close(fd);
        fd = -1;
        RefuseReadFile(path);
    }
    size = static_cast<std::uint64_t>(st.st_size);
}

ReadFile::~ReadFile() {
    if (fd >= 0) close(fd);
}

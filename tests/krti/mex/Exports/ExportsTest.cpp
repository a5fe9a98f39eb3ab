// The libraries' exports, as `nm -D --defined-only` lists them, and the names the host
// runs. The reading of DicomReadMex, DicomInfoMex and ImReadMex in the calling process
// (DicomReadInProcess, DicomInfoInProcess, ImReadInProcess: what the worker runs) is
// exported by no library
// of the build, so no caller reads a file outside the worker; and a call by name runs
// nothing of libKRTIWJX.so but its entry points.
#include <dirent.h>

#include <cstdio>
#include <set>
#include <sstream>

#include "MexTestSupport.h"

namespace {

struct Symbol {
    char type;  // nm's letter: T a function, D/B/R data, W/V weak, ...
    std::string name;
};

// The dynamic symbols a file defines; empty if nm could not read it.
std::vector<Symbol> DefinedDynamicSymbols(const std::string& path) {
    std::vector<Symbol> symbols;
    const std::string command = "nm -D --defined-only '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return symbols;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream in(line);
        std::string address, type, name;
        if (!(in >> address >> type >> name) || type.size() != 1) continue;
        // A versioned name (name@@VERSION) is called by its plain name.
        name = name.substr(0, name.find('@'));
        symbols.push_back(Symbol{type[0], name});
    }
    pclose(pipe);
    return symbols;
}

// Every shared library in the build's library folder.
std::vector<std::string> BuiltLibraries() {
    std::vector<std::string> paths;
    DIR* dir = opendir(KRT_LIBRARY_DIR);
    if (dir == nullptr) return paths;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos)
            paths.push_back(std::string(KRT_LIBRARY_DIR) + "/" + name);
    }
    closedir(dir);
    return paths;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(LibraryExports, NoLibraryExportsTheReadingInAProcess) {
    const std::vector<std::string> libraries = BuiltLibraries();
    std::set<std::string> seen;
    for (const std::string& path : libraries) seen.insert(path.substr(path.rfind('/') + 1));
    // The libraries users load are among them.
    for (const char* name : {"libKRTIWJX.so", "libCoreWJX.so", "libMatLinkWJX.so", "libThreadingWJX.so",
                             "libMexLinkWJX.so"})
        EXPECT_EQ(seen.count(name), 1u) << name << " not in " << KRT_LIBRARY_DIR;
    for (const std::string& path : libraries) {
        SCOPED_TRACE(path);
        const std::vector<Symbol> symbols = DefinedDynamicSymbols(path);
        // nm read the table (every library exports something); an empty list would prove nothing.
        ASSERT_FALSE(symbols.empty()) << "nm -D --defined-only listed nothing";
        for (const Symbol& s : symbols) EXPECT_EQ(s.name.find("InProcess"), std::string::npos) << s.name;
    }
    // The entry points themselves are exported.
    std::set<std::string> krti;
    for (const Symbol& s : DefinedDynamicSymbols(KRTI_LIBRARY))
        if (s.type == 'T') krti.insert(s.name);
    EXPECT_EQ(krti.count("DicomReadMex"), 1u);
    EXPECT_EQ(krti.count("DicomInfoMex"), 1u);
}

class HostNames : public EntryPointTest {};

// By name the host runs an entry point and nothing else: not the reading in a process
// (which would bypass the worker even if it were exported), not a function of the C
// library, and not one of the thousands of other symbols libKRTIWJX.so exports (functions
// and data alike), each refused with status 2 and the host's text.
TEST_F(HostNames, OnlyEntryPointsRun) {
    std::vector<std::string> names = {"DicomReadInProcess", "DicomInfoInProcess", "ImReadInProcess", "abort", "getpid", "exit",
                                      "malloc", "_mx2qv_ErrMsgTxt", "zoraru_call"};
    int entryPoints = 0;
    for (const Symbol& s : DefinedDynamicSymbols(KRTI_LIBRARY)) {
        if (s.type == 'T' && EndsWith(s.name, "Mex"))
            ++entryPoints;
        else
            names.push_back(s.name);
    }
    EXPECT_GE(entryPoints, 125);
    EXPECT_GT(names.size(), 1000u);
    for (const std::string& name : names) {
        const long before = zoraru::LiveArrays();
        mxArray* out[1] = {reinterpret_cast<mxArray*>(1)};
        const int status = zoraru_call(name.c_str(), 1, out, 0, nullptr);
        ASSERT_EQ(status, 2) << name;
        EXPECT_EQ(zoraru_last_error(), "No entry point \"" + name + "\" in the loaded libraries.");
        EXPECT_EQ(out[0], nullptr) << name;
        EXPECT_EQ(zoraru::LiveArrays(), before) << name;
    }
    // An entry point still runs: DicomInfoMex without its file name is refused by its own
    // argument check (status 1), not as an unknown name.
    zoraru::Result r = Call("DicomInfoMex", 1, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.error.find("Error Message: "), std::string::npos) << r.error;
}

}  // namespace

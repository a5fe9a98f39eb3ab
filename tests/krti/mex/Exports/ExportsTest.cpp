// The libraries' exports, as `nm -D --defined-only` lists them, and the names the host
// runs. The reading of DicomReadMex, DicomInfoMex and ImReadMex in the calling process
// (DicomReadInProcess, DicomInfoInProcess, ImReadInProcess: what the worker runs) is
// exported by no library of the build, and neither is anything the objects of the reading
// in a process define (the image reader's jobs and their host side, the imaging
// component's decoder, FreeImage's and GDCM's streams, GDCM's reading and the DICOM
// decoders: the build's list of them), which must hold every object of the library that
// calls a decoder itself; so no caller reads a file outside the worker. A call by name
// runs nothing of libKRTIWJX.so but its entry points.
#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <map>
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

// What nm lists of a file, demangled: the type and the rest of each line (an undefined name
// has no address).
std::vector<Symbol> NmSymbols(const std::string& options, const std::string& path) {
    std::vector<Symbol> symbols;
    const std::string command = "nm -C " + options + " '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return symbols;
    char line[8192];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        // "address type name" or, undefined, "type name" after spaces.
        std::size_t at = l.find_first_not_of(' ');
        if (at == std::string::npos) continue;
        if (l[at] != 'U' && l[at] != 'w' && l[at] != 'v') at = l.find(' ', at) + 1;
        if (at == 0 || at + 2 > l.size() || l[at + 1] != ' ') continue;
        std::string name = l.substr(at + 2);
        if (name.find("@@") != std::string::npos || name.find('@') != std::string::npos) name = name.substr(0, name.find('@'));
        symbols.push_back(Symbol{l[at], name});
    }
    pclose(pipe);
    return symbols;
}

std::vector<std::string> ListedObjects(const char* list) {
    std::vector<std::string> paths;
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) paths.push_back(line);
    return paths;
}

// Names of the C++ runtime and of GDCM, whose headers make their templates, inline
// functions and classes' tables in every object that uses them (and export them).
bool RuntimeName(const std::string& name) {
    for (const char* space : {"std::", "__gnu_cxx::", "gdcm::"})
        for (const char* p : {"", "typeinfo for ", "typeinfo name for ", "vtable for ", "VTT for ", "guard variable for "})
            if (name.rfind(std::string(p) + space, 0) == 0) return true;
    return false;
}

// The calls that decode a file: FreeImage's loading and format finding, GDCM's reading and
// its pixel buffer, the JPEG, JPEG 2000 and JPEG-LS decoders, the imaging component's decoder.
bool DecoderCall(const std::string& name) {
    for (const char* p : {"FreeImage_Load", "FreeImage_OpenMultiBitmap", "FreeImage_LockPage", "FreeImage_GetFileType",
                          "gdcm::Reader::Read", "gdcm::ImageReader::Read", "gdcm::ImageRegionReader", "gdcm::Bitmap::GetBuffer",
                          "jpeg_read_header", "jpeg_start_decompress", "opj_read_header", "opj_decode",
                          "charls_jpegls_decoder", "krtwin::WicCreateDecoderFromStream", "krtwin::WicBitmapDecoder::GetFrame",
                          "krtwin::WicBitmapDecoder::GetLockedFrame", "krtwin::WicBitmapDecoder::Pages",
                          "krtwin::WicBitmapFrame::CopyPixels24bppRGB"})
        if (name.rfind(p, 0) == 0) return true;
    return false;
}

TEST(LibraryExports, NoLibraryExportsWhatTheReadingInAProcessDefines) {
    const std::vector<std::string> reading = ListedObjects(KRT_READING_OBJECTS_LIST);
    const std::vector<std::string> library = ListedObjects(KRT_LIBRARY_OBJECTS_LIST);
    ASSERT_FALSE(reading.empty());
    ASSERT_GT(library.size(), reading.size());
    // Every library's exports, by name; and libKRTIWJX.so's, which is linked from the
    // reading's objects.
    std::map<std::string, std::string> exported;
    for (const std::string& path : BuiltLibraries())
        for (const Symbol& s : NmSymbols("-D --defined-only", path)) exported.emplace(s.name, path);
    ASSERT_FALSE(exported.empty());
    std::set<std::string> krti;
    for (const Symbol& s : NmSymbols("-D --defined-only", KRTI_LIBRARY)) krti.insert(s.name);
    ASSERT_FALSE(krti.empty());
    std::set<std::string> defined;
    for (const std::string& object : reading) {
        SCOPED_TRACE(object);
        const std::vector<Symbol> symbols = NmSymbols("--defined-only --extern-only", object);
        EXPECT_FALSE(symbols.empty()) << "nm listed nothing";
        for (const Symbol& s : symbols) {
            defined.insert(s.name.substr(0, s.name.find('(')));
            // The DICOM entry points, which ask the worker, are the library's own.
            const bool entryPoint = s.type == 'T' && EndsWith(s.name, "Mex") && s.name.find(':') == std::string::npos;
            if (entryPoint || RuntimeName(s.name)) continue;
            // What the reading's own code defines is exported by no library. A weak definition
            // (an inline function or a template's instance) is also made by every other object
            // that uses its header, in any library: libKRTIWJX.so, which holds the reading's,
            // exports none of them.
            if (s.type == 'W' || s.type == 'V' || s.type == 'u') {
                EXPECT_EQ(krti.count(s.name), 0u) << s.name << " is exported by " << KRTI_LIBRARY;
            } else {
                const auto e = exported.find(s.name);
                EXPECT_TRUE(e == exported.end()) << s.name << " is exported by " << e->second;
            }
        }
    }
    // The list is the reading's: the jobs, their host side, the imaging component's decoder,
    // GDCM's reading and the DICOM decoders are among what it defines.
    for (const char* name : {"ImageReadInWorker", "ImageReadPrepare", "ImReadRunJob", "ImReadJobFacts", "ReadImageWIC",
                             "DicomReadInWorker", "DicomReadFromFile", "DicomInfoFromFile", "DicomImageReader::ReadFile",
                             "DecodeRleFrame", "FreeImageDescriptorStream::Read", "krtwin::WicCreateDecoderFromStream"})
        EXPECT_EQ(defined.count(name), 1u) << name << " not defined by the reading's objects";
    // And it holds every object of the library that calls a decoder.
    const std::set<std::string> listed(reading.begin(), reading.end());
    for (const std::string& object : library) {
        if (listed.count(object) != 0) continue;
        for (const Symbol& s : NmSymbols("--undefined-only", object))
            EXPECT_FALSE(DecoderCall(s.name)) << object << " calls " << s.name << " but is not among the reading's objects";
    }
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

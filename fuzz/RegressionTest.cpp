// The regression corpus: every file in fuzz/regressions/<target>/ is read as its fuzz
// target reads it (FuzzCalls.h), in a child bounded in time and memory (LimitedChild.h),
// and each call must give what the folder's MANIFEST names, with the host's live-array
// count back after each (a broken count aborts the child). A MANIFEST line:
//   <file> TAB <call outcome> [TAB <call outcome> ...] [TAB # comment]
// a call outcome being "<entry point> reads <class> <dims>" or "<entry point> refused
// <error>", the error's line feeds written \n and the file's path $FILE. A line whose
// comment holds "awaits" names the outcome the file must give once the mend it names has
// landed: its file is read (for 3 s at most), and the test prints what it gives until then
// instead of failing.
#include <dirent.h>
#include <fcntl.h>

#include <fstream>
#include <map>
#include <sstream>

#include "FuzzCalls.h"
#include "LimitedChild.h"

namespace {

struct Entry {
    std::string file;
    std::vector<std::string> outcomes;
    std::string comment;
    bool Awaits() const { return comment.find("awaits") != std::string::npos; }
};

std::vector<Entry> Manifest(const std::string& folder) {
    std::vector<Entry> entries;
    std::ifstream in(folder + "/MANIFEST");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string field;
        Entry e;
        std::getline(fields, e.file, '\t');
        while (std::getline(fields, field, '\t')) {
            if (field.empty()) continue;
            if (field[0] == '#' || !e.comment.empty()) e.comment += field;
            else e.outcomes.push_back(field);
        }
        entries.push_back(e);
    }
    return entries;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> files;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' && std::string(e->d_name) != "MANIFEST") files.push_back(e->d_name);
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : "\t") + s;
    return out;
}

class FuzzRegressions : public ::testing::TestWithParam<krtfuzz::Target> {
protected:
    static void SetUpTestSuite() { krtfuzz::Start(); }
};

TEST_P(FuzzRegressions, EveryFileGivesItsOutcome) {
    const krtfuzz::Target target = GetParam();
    const std::string folder = std::string(KRT_FUZZ_SOURCE) + "/regressions/" + target.name;
    const std::vector<Entry> entries = Manifest(folder);
    std::map<std::string, bool> listed;
    for (const Entry& e : entries) listed[e.file] = true;
    std::vector<Entry> all = entries;
    std::vector<std::string> unlisted;
    for (const std::string& f : FilesIn(folder))
        if (!listed.count(f)) {
            unlisted.push_back(f);
            all.push_back({f, {}, ""});
        }
    // Four children at once, each with files of its own. A file that awaits its mend gets
    // 3 s: until then it may stall.
    ChildLimits limits;
    limits.seconds = 10;
    limits.memoryMB = 512;
    ChildLimits awaiting = limits;
    awaiting.seconds = 3;
    struct Run {
        ChildRun run;
        std::string why;
    };
    std::vector<Run> runs(all.size());
    auto start = [&](ChildPool& pool, std::size_t k) {
        const Entry& e = all[k];
        const std::vector<uint8_t> bytes = Bytes(folder + "/" + e.file);
        const std::string errPath = krtfuzz::Scratch::Get().File("stderr-" + std::to_string(k));
        pool.Start(k, [&, bytes, errPath, k](int noteFd) {
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, 2);
            krtfuzz::Scratch::Get().Into("child-" + std::to_string(k));
            krtfuzz::RecordFd() = noteFd;
            target.run(bytes.data(), bytes.size());
            return 0;
        });
    };
    auto done = [&](std::size_t k, ChildRun run) {
        if (!run.note.empty() && run.note.back() == '\t') run.note.pop_back();
        const std::vector<uint8_t> err = Bytes(krtfuzz::Scratch::Get().File("stderr-" + std::to_string(k)));
        runs[k] = {run, ChildStderrKeyLine(std::string(err.begin(), err.end()))};
    };
    {
        ChildPool enforced(limits, 4, done);
        for (std::size_t k = 0; k < all.size(); ++k)
            if (!all[k].Awaits()) start(enforced, k);
    }
    {
        ChildPool waiting(awaiting, 4, done);
        for (std::size_t k = 0; k < all.size(); ++k)
            if (all[k].Awaits()) start(waiting, k);
    }
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Entry& e = all[k];
        const ChildRun& run = runs[k].run;
        const bool clean = !run.timedOut && run.signal == 0 && run.exitCode == 0 && run.GrowthMB() <= limits.memoryMB;
        const bool matches = clean && run.note == Joined(e.outcomes);
        std::string ended = run.timedOut ? "time-out" : run.signal != 0 ? "signal " + std::to_string(run.signal)
                                                       : "exit code " + std::to_string(run.exitCode);
        if (!runs[k].why.empty()) ended += ": " + runs[k].why;
        const std::string gives = clean ? run.note : run.GrowthMB() > limits.memoryMB && !run.timedOut && run.signal == 0 &&
                                                             run.exitCode == 0
                                                         ? "peak " + std::to_string(run.GrowthMB()) + " MB"
                                                         : run.note + (run.note.empty() ? "" : "\t") +
                                                               "ends the child (" + ended + ")";
        if (std::find(unlisted.begin(), unlisted.end(), e.file) != unlisted.end()) {
            ADD_FAILURE() << e.file << " is not in " << folder << "/MANIFEST; its line would be\n" << e.file << "\t" << gives;
            continue;
        }
        if (e.Awaits()) {
            std::printf("[ awaiting ] %s/%s (%s): %s\n", target.name, e.file.c_str(), e.comment.c_str(),
                        matches ? "gives its outcome now: take the mark off" : ("gives " + gives).c_str());
            continue;
        }
        EXPECT_TRUE(clean) << e.file << ": " << gives;
        if (clean) {
            EXPECT_EQ(run.note, Joined(e.outcomes)) << e.file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, ::testing::ValuesIn(krtfuzz::kTargets),
                         [](const ::testing::TestParamInfo<krtfuzz::Target>& i) { return std::string(i.param.name); });

}  // namespace

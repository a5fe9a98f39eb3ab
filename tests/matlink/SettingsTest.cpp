// Process-wide settings and messages: the thread pool and IPP's thread count, the
// cache size, processor features, the library's folder, error and warning output and
// the deleter of the wrappers.
#include <dlfcn.h>
#include <sched.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "MatLinkTestSupport.h"
#include "ThreadManager.h"
#include "ippcore.h"

namespace {

int IppThreads() {
    int n = -1;
    EXPECT_EQ(ippGetNumThreads(&n), ippStsNoErr);
    return n;
}

// Puts the pool back as it was when a test changes it.
struct PoolRestorer {
    int saved = GetThreadPoolSize();
    ~PoolRestorer() { SetThreadPoolSize(saved); }
};

}  // namespace

// First in this file: each test runs in a process of its own under CTest, so the
// pool has not been touched yet.
TEST(MatLinkThreadPool, StartsAtIppsThreadCount) {
    EXPECT_EQ(GetThreadPoolSize(), IppThreads());
    cpu_set_t mask;  // the CPUs this process may run on
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    EXPECT_EQ(GetThreadPoolSize(), CPU_COUNT(&mask));
}

TEST(MatLinkThreadPool, FollowsSetThreadPoolSizeAndSetsIpp) {
    PoolRestorer restore;
    for (int count : {3, 1, 7}) {
        EXPECT_TRUE(SetThreadPoolSize(count));
        EXPECT_EQ(GetThreadPoolSize(), count);
        EXPECT_EQ(IppThreads(), count);
        EXPECT_EQ(CThreadManager::GetInstance()->GetPoolSize(), count);
    }
}

TEST(MatLinkThreadPool, CountRefusedByIppChangesNothing) {
    PoolRestorer restore;
    SetThreadPoolSize(2);
    const std::string expected = Msg(ippGetStatusString(ippStsSizeErr));
    for (int count : {0, -3}) {
        SCOPED_TRACE(count);
        int code = 0;
        try {
            SetThreadPoolSize(count);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.GetErrMessage(), expected);
            code = e.GetErrCode();
        }
        EXPECT_EQ(code, 100000 + ippStsSizeErr);
        EXPECT_EQ(GetThreadPoolSize(), 2);
        EXPECT_EQ(IppThreads(), 2);
    }
}

TEST(MatLinkThreadPool, OneInstance) {
    EXPECT_EQ(CThreadManager::GetInstance(), CThreadManager::GetInstance());
}

TEST(MatLinkCacheSize, IppsLargestCacheOrMinusOne) {
    int bytes = 0;
    const int expected = ippGetMaxCacheSizeB(&bytes) == ippStsNoErr ? bytes : -1;
    EXPECT_EQ(GetCacheSizeB(), expected);
    EXPECT_EQ(GetCacheSizeB(), expected);  // fixed at creation
    EXPECT_EQ(CThreadManager::GetInstance()->GetCacheSize(), expected);
}

TEST(MatLinkCpuFeature, AnyFeatureOfTheMaskCounts) {
    Ipp64u have = 0;
    ASSERT_EQ(ippGetCpuFeatures(&have, nullptr), ippStsNoErr);
    ASSERT_NE(have, 0u) << "x86-64 has at least SSE2";
    const Ipp64u present = have & (~have + 1);  // the lowest feature it has
    Ipp64u absent = 0;
    for (int bit = 0; bit < 32 && absent == 0; ++bit)
        if ((have & (1ULL << bit)) == 0) absent = 1ULL << bit;
    const Ipp64u upper = 1ULL << 40;  // no feature is reported there
    const struct {
        Ipp64u mask;
        int expected;
    } cases[] = {
        {0, 0}, {present, 1}, {present | absent, 1}, {upper, 0}, {upper | present, 1}, {have, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(GetCPUFeature(&c.mask), c.expected) << std::hex << c.mask;
    if (absent != 0) {
        EXPECT_EQ(GetCPUFeature(&absent), 0);
    }
}

TEST(MatLinkModulePath, FolderOfTheLibraryFile) {
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&GetModulePath), &info), 0);
    std::unique_ptr<char, decltype(&free)> file(realpath(info.dli_fname, nullptr), &free);
    ASSERT_NE(file, nullptr);
    std::string folder(file.get());
    folder.erase(folder.rfind('/') + 1);
    const char* path = GetModulePath();
    EXPECT_EQ(std::string(path), folder);
    EXPECT_EQ(path[std::string(path).size() - 1], '/');
    EXPECT_EQ(GetModulePath(), path);  // the same text every time
    if (const char* libDir = getenv("KRT_LIB_DIR")) {
        std::unique_ptr<char, decltype(&free)> dir(realpath(libDir, nullptr), &free);
        EXPECT_EQ(std::string(path), std::string(dir.get()) + "/");
    }
}

TEST(MatLinkMessages, ErrorsEndTheRunningFunction) {
    for (auto raise : {&ErrMsgTxt, &MsgTxt}) {
        bool after = false;
        const zoraru::Result r = zoraru::Invoke(
            [&](int, mxArray**, int, const mxArray**) {
                raise("Something went wrong");
                after = true;
            },
            0);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, "Something went wrong");
        EXPECT_FALSE(after);
    }
}

TEST(MatLinkMessages, WarningsReturn) {
    bool after = false;
    const zoraru::Result r = zoraru::Invoke(
        [&](int, mxArray**, int, const mxArray**) {
            WarnMsgTxt("first");
            WarnMsgTxt("second");
            after = true;
        },
        0);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(after);
    EXPECT_EQ(r.warnings, (std::vector<std::string>{"first", "second"}));
}

TEST(MatLinkDeleter, NullDoesNothing) {
    MyFree(nullptr);
    SUCCEED();
}

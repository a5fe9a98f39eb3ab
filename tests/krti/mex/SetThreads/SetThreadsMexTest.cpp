// SetThreadsMex ("SetNumberOfThreads") through the embedded host.
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;

class SetThreads : public EntryPointTest {
protected:
    // The pool size as the entry point reports it.
    int PoolSize() {
        zoraru::Result r = Call("SetThreadsMex", 1, {});
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? zoraru::Real<std::int32_t>(r.outputs[0].get())[0] : -1;
    }
    int Set(const Array& n) {
        zoraru::Result r = Call("SetThreadsMex", 1, {n.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        return r.ok() ? zoraru::Real<std::int32_t>(r.outputs[0].get())[0] : -1;
    }
};

const int kMaxPool = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()) * 4u);

TEST_F(SetThreads, ReportsThePoolAsOneInt32) {
    zoraru::Result r = Call("SetThreadsMex", 1, {});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kInt32Class);
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 1}));
    EXPECT_GE(zoraru::Real<std::int32_t>(r.outputs[0].get())[0], 1);
}

TEST_F(SetThreads, SetsRaisesAndCaps) {
    const struct {
        const char* what;
        Array n;
        int expected;
    } cases[] = {
        {"4", zoraru::MakeScalar(4), 4},
        {"2", zoraru::MakeScalar(2), 2},
        {"0", zoraru::MakeScalar(0), 1},
        {"-3 double", zoraru::MakeScalar(-3), 1},
        {"-3 int8", Row<std::int8_t>({-3}), 1},
        {"3 uint16", Row<std::uint16_t>({3}), 3},
        {"true", zoraru::MakeLogical({true}, {1, 1}), 1},
        {"false", zoraru::MakeLogical({false}, {1, 1}), 1},
        {"2147483647", zoraru::MakeScalar(2147483647.0), kMaxPool},
        {"uint32 4000000000", Row<std::uint32_t>({4000000000u}), kMaxPool},
        {"int64 2^62", Row<std::int64_t>({std::int64_t(1) << 62}), kMaxPool},
        {"-2147483648", zoraru::MakeScalar(-2147483648.0), 1},
        {"single 5", Row<float>({5.0f}), std::min(5, kMaxPool)},
    };
    const int original = PoolSize();
    for (const auto& c : cases) EXPECT_EQ(Set(c.n), c.expected) << c.what;
    Set(zoraru::MakeScalar(original));
}

TEST_F(SetThreads, EmptyOrNoInputLeavesThePool) {
    const int original = PoolSize();
    Array three = zoraru::MakeScalar(3);
    ASSERT_EQ(Set(three), 3);
    Array empty = zoraru::MakeNumeric<double>({}, {0, 0});
    EXPECT_EQ(Set(empty), 3);
    zoraru::Result quiet = Call("SetThreadsMex", 0, {});
    EXPECT_TRUE(quiet.ok()) << quiet.error;
    EXPECT_TRUE(quiet.outputs.empty());
    zoraru::Result setQuietly = Call("SetThreadsMex", 0, {zoraru::MakeScalar(2).get()});
    EXPECT_TRUE(setQuietly.ok());
    EXPECT_EQ(PoolSize(), 2);
    Set(zoraru::MakeScalar(original));
}

TEST_F(SetThreads, RefusedArgumentsLeaveThePool) {
    const int original = PoolSize();
    const std::string prefix = "Error while checking input argument #1, \"Num\"\n";
    zoraru::Array cell = zoraru::MakeCell({1, 1});
    const struct {
        Array n;
        std::string error;
    } cases[] = {
        {zoraru::MakeScalar(2.5), prefix + "Expecting integer values."},
        {zoraru::MakeScalar(1e10), prefix + "Expecting integer values."},
        {zoraru::MakeScalar(HUGE_VAL), prefix + "Expecting integer values."},
        {zoraru::MakeScalar(NAN), prefix + "Expecting finite values."},
        {Row<double>({1, 2}), prefix + "Expecting scalar."},
        {zoraru::MakeComplex<double>({2}, {1}, {1, 1}), prefix + "Expecting a real valued array."},
        {Text("four"),
         prefix + "Expecting one of the types:\nlogical, \nnumeric\nwhile input is a characters array"},
        {std::move(cell), prefix + "Expecting one of the types:\nlogical, \nnumeric\nwhile input is a cell array."},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf("SetThreadsMex", 1, {c.n.get()}), Msg(c.error));
    EXPECT_EQ(PoolSize(), original);
}

TEST_F(SetThreads, CountsAreCheckedUnderTheDisplayName) {
    Array one = zoraru::MakeScalar(1);
    EXPECT_EQ(ErrorOf("SetThreadsMex", 1, {one.get(), one.get()}),
              Msg("SetNumberOfThreads: number of input arguments must be at most 1."));
    EXPECT_EQ(ErrorOf("SetThreadsMex", 2, {one.get()}),
              Msg("SetNumberOfThreads: number of output arguments must be at most 1."));
    // Both bounds broken: the inputs are reported.
    EXPECT_EQ(ErrorOf("SetThreadsMex", 2, {one.get(), one.get()}),
              Msg("SetNumberOfThreads: number of input arguments must be at most 1."));
}

// Everything a descriptor gives until its end.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// A fresh process confined to the first two CPUs of ours starts its pool at 2, and its
// parallel calls leave its standard error empty, also after a pool of 8 is set (a pool
// larger than the CPUs it may use made the task scheduler print a warning there on the
// first parallel call).
TEST(SetThreadsUnderMask, PoolStartsAtTheCpusTheProcessMayUse) {
    cpu_set_t ours;
    ASSERT_EQ(sched_getaffinity(0, sizeof ours, &ours), 0);
    if (CPU_COUNT(&ours) < 3) GTEST_SKIP() << "needs 3 CPUs to narrow the mask to 2";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu)
        if (CPU_ISSET(cpu, &ours)) CPU_SET(cpu, &two);

    int out[2], err[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (sched_setaffinity(0, sizeof two, &two) != 0) _exit(90);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        const char* argv[] = {KRT_POOL_PROBE, KRTI_LIBRARY, nullptr};
        execv(KRT_POOL_PROBE, const_cast<char* const*>(argv));
        _exit(91);
    }
    close(out[1]);
    close(err[1]);
    const std::string printed = ReadAll(out[0]);
    const std::string errors = ReadAll(err[0]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << printed << errors;
    EXPECT_EQ(printed, "pool 2\ndone\n");
    EXPECT_EQ(errors, "");
}

}  // namespace

// Block-parallel operations: grain rules, the one-thread and one-block paths, the
// parallel path, failure reporting and IPP's thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "PayingGrain.h"
#include "PoolSize.h"
#include "TOperation.h"

namespace {

enum class Stage { None, PreProcess, InitRegion, Block, Finalize };

struct BlockCall {
  long long x, y, width, height;  // x/count for one-dimensional blocks
  std::thread::id thread;
  int ippThreads;
};

// What a test operation saw during a run; shared by both operation kinds.
struct Journal {
  std::vector<std::string> steps;  // calling-thread steps, in order
  std::mutex blockMutex;
  std::vector<BlockCall> blocks;
  std::vector<int> ippThreadsAt;  // IPP's thread count at PreProcess, InitRegion, Finalize

  void Step(const char* name, bool recordIpp) {
    steps.emplace_back(name);
    if (recordIpp) ippThreadsAt.push_back(IppThreads());
  }
  void Block(const BlockCall& c) {
    std::lock_guard<std::mutex> lock(blockMutex);
    blocks.push_back(c);
  }
  std::set<std::thread::id> Threads() {
    std::set<std::thread::id> ids;
    for (auto& b : blocks) ids.insert(b.thread);
    return ids;
  }
  ThreadMeeting* meeting = nullptr;  // held blocks wait for a second thread
  int Count(const std::string& step) const {
    int n = 0;
    for (auto& s : steps) n += (s == step);
    return n;
  }
};

// A two-dimensional operation that counts how often each pixel of its region is
// processed; optionally raises in one stage, or in the block that holds one pixel.
class Op2d : public CTOperation2d {
 public:
  Op2d(int x, int y, int width, int height) {
    want.x = x;
    want.y = y;
    want.width = width;
    want.height = height;
    if (width > 0 && height > 0) hits = std::vector<std::atomic<int>>(size_t(width) * height);
  }

  Roi2d<int> want;
  bool ownGrains = false;
  int ownX = 0, ownY = 0;
  int bytesPerPixel = -1;
  Stage failIn = Stage::None;
  int failX = -1, failY = -1;  // the block holding this pixel raises
  Journal journal;
  std::vector<std::atomic<int>> hits;

  int Grain(char which) const { return which == 'x' ? xGrain : yGrain; }
  void SetGrains(int x, int y) {
    xGrain = x;
    yGrain = y;
  }

  int Hits(int px, int py) const { return hits[size_t(py - want.y) * want.width + (px - want.x)]; }
  bool AllOnce() const {
    for (auto& h : hits)
      if (h != 1) return false;
    return true;
  }
  int Processed() const {
    int n = 0;
    for (auto& h : hits) n += h;
    return n;
  }

  void PreProcess() override {
    journal.Step("PreProcess", true);
    if (failIn == Stage::PreProcess) throw std::runtime_error("pre");
  }
  void InitRegion() override {
    journal.Step("InitRegion", true);
    if (failIn == Stage::InitRegion) Exception::Verify(false, "init failed", __FILE__, __LINE__, 0);
    region = want;
  }
  bool SetGrainSize() override {
    journal.Step("SetGrainSize", false);
    if (ownGrains) SetGrains(ownX, ownY);
    return ownGrains;
  }
  int MemorySizePerRoi() override {
    journal.Step("MemorySizePerRoi", false);
    return bytesPerPixel;
  }
  void Finalize() override {
    journal.Step("Finalize", true);
    if (failIn == Stage::Finalize) Exception::Verify(false, "finalize failed", __FILE__, __LINE__, 7);
  }
  void ProcessBlock(Roi2d<int>& b) override {
    journal.Block({b.x, b.y, b.width, b.height, std::this_thread::get_id(), IppThreads()});
    if (journal.meeting != nullptr) journal.meeting->Arrive();
    for (int py = b.y; py < b.y + b.height; ++py)
      for (int px = b.x; px < b.x + b.width; ++px) ++hits[size_t(py - want.y) * want.width + (px - want.x)];
    if (failIn == Stage::Block) Exception::Verify(false, "block failed", __FILE__, __LINE__, 3);
    if (b.x <= failX && failX < b.x + b.width && b.y <= failY && failY < b.y + b.height)
      Exception::Verify(false, "block failed", __FILE__, __LINE__, 3);
  }
};

// The one-dimensional counterpart of Op2d.
class Op1d : public CTOperation1d {
 public:
  Op1d(unsigned begin, int count) : want(begin, count) {
    if (count > 0) hits = std::vector<std::atomic<int>>(size_t(count));
  }

  Range1d want;
  bool ownGrain = false;
  int own = 0;
  int bytesPerIndex = -1;
  Stage failIn = Stage::None;
  long long failAt = -1;
  Journal journal;
  std::vector<std::atomic<int>> hits;

  int Grain() const { return grain; }

  bool AllOnce() const {
    for (auto& h : hits)
      if (h != 1) return false;
    return true;
  }

  void PreProcess() override {
    journal.Step("PreProcess", true);
    if (failIn == Stage::PreProcess) throw std::runtime_error("pre");
  }
  void InitRegion() override {
    journal.Step("InitRegion", true);
    if (failIn == Stage::InitRegion) Exception::Verify(false, "init failed", __FILE__, __LINE__, 0);
    range = want;
  }
  bool SetGrainSize() override {
    journal.Step("SetGrainSize", false);
    if (ownGrain) grain = own;
    return ownGrain;
  }
  int MemorySizePerRoi() override {
    journal.Step("MemorySizePerRoi", false);
    return bytesPerIndex;
  }
  void Finalize() override {
    journal.Step("Finalize", true);
    if (failIn == Stage::Finalize) Exception::Verify(false, "finalize failed", __FILE__, __LINE__, 7);
  }
  void ProcessBlock(Range1d& b) override {
    journal.Block({b.begin, 0, b.count, 1, std::this_thread::get_id(), IppThreads()});
    if (journal.meeting != nullptr) journal.meeting->Arrive();
    for (long long i = b.begin; i < (long long)b.begin + b.count; ++i) ++hits[size_t(i - want.begin)];
    if (failIn == Stage::Block) Exception::Verify(false, "block failed", __FILE__, __LINE__, 3);
    if (b.begin <= failAt && failAt < (long long)b.begin + b.count)
      Exception::Verify(false, "block failed", __FILE__, __LINE__, 3);
  }
};

// A copyable operation over [0, count) whose blocks raise when asked to.
class Plain1d : public CTOperation1d {
 public:
  explicit Plain1d(int n) : count(n) {}
  int count;
  bool failing = false;
  void InitRegion() override { range = Range1d(0, count); }
  void ProcessBlock(Range1d&) override {
    if (failing) throw 1;
  }
};

}  // namespace

// ------------------------------------------------------------------ grain rules

TEST(GrainRules, CacheBudget) {
  struct Case {
    int cache, bytes, threads, budget;
  } cases[] = {
      {1048576, 56, 4, 4681},     // 1048576 / 224, truncated
      {1048576, -1, 4, -262144},  // default memory figure: negative budget
      {-1, 56, 4, 0},             // cache size unknown
      {-1, -1, 4, 0},             // -1 / -4 truncates toward zero
      {1000, 3, 2, 166},
      {1000, 0, 4, 0},            // a zero memory figure gives no rule (no division by 0)
      {1000, 7, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CacheBlockBudget(c.cache, c.bytes, c.threads), c.budget)
        << c.cache << " / (" << c.bytes << " * " << c.threads << ")";
}

TEST(GrainRules, OneDimensional) {
  struct Case {
    int budget, count, grain, expected;
  } cases[] = {
      {4681, 1000, 0, 1000},  // the budget exceeds the count: one block
      {4681, 10000, 0, 4681},
      {0, 1000, 5, 5},        // no budget: the grain keeps its value
      {-262144, 1000, 0, 0},
      {10, 0, 3, 0},          // an empty range gets grain 0 (TBB then uses 1)
  };
  for (const Case& c : cases)
    EXPECT_EQ(GrainFromBudget1d(c.budget, c.count, c.grain), c.expected) << c.budget << " " << c.count;
}

TEST(GrainRules, TwoDimensional) {
  struct Case {
    int budget, width, x0, y0, x, y;
  } cases[] = {
      {4681, 100, 0, 0, 100, 46},  // 1048576 / (56 * 4) pixels in strips of 100 columns
      {100, 100, 0, 0, 100, 1},    // budget not above the width: one row
      {50, 100, 0, 0, 100, 1},
      {201, 100, 0, 0, 100, 2},
      {0, 100, 7, 9, 7, 9},        // no budget: both grains keep their values
      {-262144, 100, 0, 0, 0, 0},
      {500, 0, 3, 3, 0, 1},        // no columns: the smallest strip
  };
  for (const Case& c : cases) {
    int x = c.x0, y = c.y0;
    GrainsFromBudget2d(c.budget, c.width, x, y);
    EXPECT_EQ(x, c.x) << c.budget << " " << c.width;
    EXPECT_EQ(y, c.y) << c.budget << " " << c.width;
  }
}

// Grains that pay: what holds for any work estimate, whatever the measured figures.
TEST(PayingGrains, OneBlockUnlessTheWorkPaysForASecondThread) {
  const ElementWork light{1, 1}, heavy{8, 40};
  // One thread, an empty or one-element range: one block.
  EXPECT_EQ(PayingGrain(1000000, heavy, 1), 1000000);
  EXPECT_EQ(PayingGrain(1000000, heavy, 0), 1000000);
  EXPECT_EQ(PayingGrain(0, heavy, 8), 1);
  EXPECT_EQ(PayingGrain(1, heavy, 8), 1);
  // A small range of light work stays one block; the same range of heavy work is cut.
  EXPECT_EQ(PayingGrain(4096, light, 15), 4096);
  EXPECT_LT(PayingGrain(4096 * 1024, heavy, 15), 4096 * 1024);
  // Beyond the int range the grain stays an int.
  EXPECT_EQ(PayingGrain(1LL << 40, light, 1), 2147483647);
  EXPECT_GE(PayingGrain(1LL << 40, light, 15), 1);
}

TEST(PayingGrains, BlocksAreFineForStealingAndNeverBelowAStealsWorth) {
  struct Case {
    long long count;
    ElementWork work;
  } cases[] = {{4096LL * 4096, {1, 1}}, {2048LL * 2048, {4, 8}}, {1 << 20, {8, 64}}, {30000, {1000, 10}}};
  for (const Case& c : cases)
    for (int threads : {2, 4, 8, 15}) {
      const int grain = PayingGrain(c.count, c.work, threads);
      ASSERT_GE(grain, 1);
      ASSERT_LE(grain, c.count);
      if (grain == c.count) continue;
      const long long blocks = (c.count + grain - 1) / grain;
      // More blocks than threads: a preempted thread's blocks go to the others.
      EXPECT_GT(blocks, threads) << c.count << " on " << threads;
      // Blocks shrink with more threads, and grow with cheaper elements.
      EXPECT_LE(PayingGrain(c.count, c.work, threads * 2), grain);
      ElementWork cheaper = c.work;
      cheaper.opsPerByte /= 4;
      EXPECT_GE(PayingGrain(c.count, cheaper, threads), grain);
      // However many threads there are, a block keeps the work of the smallest block
      // worth a steal: the grain of a pool of a thousand threads.
      EXPECT_GE(grain, PayingGrain(c.count, c.work, 1000));
      EXPECT_EQ(PayingGrain(c.count, c.work, 1000), PayingGrain(c.count, c.work, 100000));
    }
}

// Memory-bound work is shared by two threads at most, however large and however many
// threads there are: the blocks are those of a pool of two. Work too small for a second
// thread stays one block as before.
TEST(PayingGrains, MemoryBoundWorkTakesTwoThreadsAtMost) {
  for (const long long count : {4096LL * 4096, 1LL << 28}) {
    ElementWork copy{1.25, 1};
    const int free = PayingGrain(count, copy, 15);
    copy.memoryBound = true;
    for (int threads : {2, 4, 15, 64}) {
      EXPECT_EQ(PayingGrain(count, copy, threads), PayingGrain(count, ElementWork{1.25, 1}, 2)) << threads;
      EXPECT_GE(PayingGrain(count, copy, threads), free);
    }
  }
  ElementWork small{1, 1};
  small.memoryBound = true;
  EXPECT_EQ(PayingGrain(4096, small, 15), 4096);
}

TEST(PayingGrains, TwoDimensionalStripsOfWholeRows) {
  struct Case {
    int width, height;
    ElementWork work;
    bool oneBlock;
  } cases[] = {
      {128, 128, {2, 1}, true},      // a small image does not pay
      {2048, 2048, {2, 8}, false},  // a large one with some arithmetic does
      {0, 0, {2, 8}, true},
      {2048, 1, {8, 64}, true},     // one row cannot be cut
  };
  for (const Case& c : cases) {
    int x = -5, y = -5;
    PayingGrains2d(c.width, c.height, c.work, 8, x, y);
    EXPECT_EQ(x, std::max(c.width, 1));
    EXPECT_GE(y, 1);
    EXPECT_EQ(y >= c.height, c.oneBlock) << c.width << " x " << c.height;
  }
}

// Through Run: a region that does not pay runs as one block on the calling thread (no
// arena), one that pays is cut into strips covering it once.
TEST(PayingGrains, RunKeepsASmallRegionOnTheCallingThread) {
  ScopedPoolSize pool(4);
  for (const bool large : {false, true}) {
    const int side = large ? 1024 : 64;
    Op2d op(0, 0, side, side);
    op.ownGrains = true;
    PayingGrains2d(side, side, ElementWork{4, 16}, GetThreadPoolSize(), op.ownX, op.ownY);
    op.Run();
    EXPECT_TRUE(op.AllOnce());
    if (large) {
      EXPECT_GT(op.journal.blocks.size(), 4u);
      for (auto& b : op.journal.blocks) EXPECT_EQ(b.width, side);
    } else {
      ASSERT_EQ(op.journal.blocks.size(), 1u);
      EXPECT_EQ(op.journal.blocks[0].thread, std::this_thread::get_id());
    }
  }
}

// ------------------------------------------------------------- error cell

TEST(CTOpTest, CopiesShareTheErrorCell) {
  Plain1d a(4);
  Plain1d b(a);
  Plain1d c(1);
  EXPECT_EQ(a.GetErrorCode(), 0);
  b.SetErrorCode(1);
  EXPECT_EQ(a.GetErrorCode(), 1);
  EXPECT_EQ(c.GetErrorCode(), 0);
  c = a;
  EXPECT_EQ(c.GetErrorCode(), 1);
  c.SetErrorCode(5);
  EXPECT_EQ(b.GetErrorCode(), 5);
  {
    Plain1d d(a);  // a copy going away leaves the cell to the others
  }
  EXPECT_EQ(a.GetErrorCode(), 5);
  Plain1d fresh(1);
  EXPECT_EQ(fresh.GetErrorCode(), 0);
}

// ----------------------------------------------------------------- pool of 1

TEST(RunSingleThread, OneBlockOnCallingThread) {
  ScopedPoolSize pool(1);
  const int ippBefore = IppThreads();

  Op2d op2(2, 3, 40, 30);
  op2.Run();
  ASSERT_EQ(op2.journal.blocks.size(), 1u);
  const BlockCall& b2 = op2.journal.blocks[0];
  EXPECT_EQ(b2.x, 2);
  EXPECT_EQ(b2.y, 3);
  EXPECT_EQ(b2.width, 40);
  EXPECT_EQ(b2.height, 30);
  EXPECT_EQ(b2.thread, std::this_thread::get_id());
  EXPECT_EQ(op2.journal.steps, (std::vector<std::string>{"PreProcess", "InitRegion", "Finalize"}));
  EXPECT_TRUE(op2.AllOnce());

  Op1d op1(5, 1000);
  op1.Run();
  ASSERT_EQ(op1.journal.blocks.size(), 1u);
  EXPECT_EQ(op1.journal.blocks[0].x, 5);
  EXPECT_EQ(op1.journal.blocks[0].width, 1000);
  EXPECT_EQ(op1.journal.blocks[0].thread, std::this_thread::get_id());
  EXPECT_EQ(op1.journal.steps, (std::vector<std::string>{"PreProcess", "InitRegion", "Finalize"}));
  EXPECT_TRUE(op1.AllOnce());

  EXPECT_EQ(IppThreads(), ippBefore);
  for (int n : op1.journal.ippThreadsAt) EXPECT_EQ(n, ippBefore);
}

TEST(RunSingleThread, BlockErrorReachesCallerUnchanged) {
  ScopedPoolSize pool(1);
  Op2d op2(0, 0, 8, 8);
  op2.failIn = Stage::Block;
  ExpectException([&] { op2.Run(); }, "Error Message: block failed", 3);
  EXPECT_EQ(op2.journal.Count("Finalize"), 0);

  Op1d op1(0, 8);
  op1.failIn = Stage::Block;
  ExpectException([&] { op1.Run(); }, "Error Message: block failed", 3);
  EXPECT_EQ(IppThreads(), 1);
}

// --------------------------------------------------------- pool of 2 or more

TEST(RunMultiThread, OwnGrainsCoveringTheRegionGiveOneBlock) {
  ScopedPoolSize pool(4);
  Op2d op(4, 6, 50, 30);
  op.ownGrains = true;
  op.ownX = 50;
  op.ownY = 30;
  op.Run();
  ASSERT_EQ(op.journal.blocks.size(), 1u);
  EXPECT_EQ(op.journal.blocks[0].x, 4);
  EXPECT_EQ(op.journal.blocks[0].y, 6);
  EXPECT_EQ(op.journal.blocks[0].thread, std::this_thread::get_id());
  EXPECT_EQ(op.journal.blocks[0].ippThreads, 1);
  EXPECT_EQ(op.journal.Count("MemorySizePerRoi"), 0);
  EXPECT_EQ(IppThreads(), 4);
}

TEST(RunMultiThread, DefaultGrainsStayZeroAndRegionIsCoveredOnce) {
  ScopedPoolSize pool(4);
  Op2d op(3, 5, 37, 23);
  op.Run();
  // The default memory figure -1 gives a negative budget: the grains stay 0.
  EXPECT_EQ(op.Grain('x'), 0);
  EXPECT_EQ(op.Grain('y'), 0);
  EXPECT_TRUE(op.AllOnce());
  EXPECT_GT(op.journal.blocks.size(), 1u);
  for (auto& b : op.journal.blocks) EXPECT_EQ(b.ippThreads, 1);
  EXPECT_EQ(op.journal.steps, (std::vector<std::string>{"PreProcess", "InitRegion", "SetGrainSize",
                                                        "MemorySizePerRoi", "Finalize"}));
}

// The worked example's region with the real cache size of this machine: the grains
// follow the cache rule, each block is a strip of whole rows, and a strip is divided
// only while it holds more than y grain rows.
TEST(RunMultiThread, CacheRuleGivesWholeRowStrips) {
  ScopedPoolSize pool(4);
  const int cache = GetCacheSizeB();
  if (cache <= 0) GTEST_SKIP() << "cache size unknown here";
  Op2d op(0, 0, 100, 300);
  op.bytesPerPixel = 56;
  op.Run();
  const int budget = cache / 224;
  EXPECT_EQ(op.Grain('x'), 100);
  EXPECT_EQ(op.Grain('y'), budget > 100 ? budget / 100 : 1);
  EXPECT_TRUE(op.AllOnce());
  for (auto& b : op.journal.blocks) {
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.width, 100);
  }
  // A strip is only ever cut in halves while it holds more than y grain rows.
  const int smallest = std::min(300, (op.Grain('y') + 1) / 2);
  for (auto& b : op.journal.blocks) EXPECT_GE(b.height, smallest);
}

TEST(RunMultiThread, BudgetAboveCountMakesOneBlock) {
  ScopedPoolSize pool(4);
  const int cache = GetCacheSizeB();
  if (cache <= 4 * 1000) GTEST_SKIP() << "cache size unknown or tiny here";
  Op1d op(10, 1000);
  op.bytesPerIndex = 1;
  op.Run();
  EXPECT_EQ(op.Grain(), 1000);
  ASSERT_EQ(op.journal.blocks.size(), 1u);
  EXPECT_EQ(op.journal.blocks[0].x, 10);
  EXPECT_EQ(op.journal.blocks[0].width, 1000);
}

TEST(RunMultiThread, OwnZeroGrainsSplitFinely) {
  ScopedPoolSize pool(4);
  Op1d op1(0, 200);
  op1.ownGrain = true;  // grain 0: TBB works with 1
  op1.Run();
  EXPECT_EQ(op1.Grain(), 0);
  EXPECT_TRUE(op1.AllOnce());
  EXPECT_EQ(op1.journal.Count("MemorySizePerRoi"), 0);

  Op2d op2(0, 0, 30, 30);
  op2.ownGrains = true;
  op2.ownX = 30;  // product 0: both TBB grains 1
  op2.ownY = 0;
  op2.Run();
  EXPECT_TRUE(op2.AllOnce());
  EXPECT_GT(op2.journal.blocks.size(), 1u);
}

// Blocks really run on several threads and every element is processed exactly once.
TEST(RunMultiThread, BlocksRunOnSeveralThreads) {
  if (OneProcessorOnly()) GTEST_SKIP() << "the process may run on one processor only: the pool has no workers";
  ScopedPoolSize pool(4);
  ThreadMeeting meeting2, meeting1;
  Op2d op2(1, 2, 64, 96);
  op2.ownGrains = true;
  op2.ownX = 64;
  op2.ownY = 2;
  op2.journal.meeting = &meeting2;
  op2.Run();
  EXPECT_TRUE(op2.AllOnce());
  EXPECT_GT(op2.journal.Threads().size(), 1u);
  EXPECT_LE(meeting2.maxActive(), 4);

  Op1d op1(100, 5000);
  op1.ownGrain = true;
  op1.own = 50;
  op1.journal.meeting = &meeting1;
  op1.Run();
  EXPECT_TRUE(op1.AllOnce());
  EXPECT_GT(op1.journal.Threads().size(), 1u);
  EXPECT_LE(meeting1.maxActive(), 4);
}

// Runs share kept arenas: a block that starts a run of its own waits for it without
// taking up another block of the outer run on its thread (a thread-local depth would
// show such a reentry), and runs started at once from two calling threads each cover
// their own range exactly once.
class NestingOp : public CTOperation1d {
 public:
  explicit NestingOp(int count, bool nest) : count_(count), nest_(nest), hits(static_cast<std::size_t>(count)) {}
  void InitRegion() override { range = Range1d(0, count_); }
  bool SetGrainSize() override {
    grain = 1;
    return true;
  }
  void ProcessBlock(Range1d& block) override {
    thread_local int depth = 0;
    if (nest_ && ++depth > 1) reentered.store(true);
    for (int i = 0; i < block.count; ++i) {
      hits[block.begin + static_cast<unsigned>(i)].fetch_add(1);
      if (nest_) {
        NestingOp inner(64, false);
        inner.Run();
        if (!inner.AllOnce()) innerFailed.store(true);
      }
    }
    if (nest_) --depth;
  }
  bool AllOnce() const {
    return std::all_of(hits.begin(), hits.end(), [](const std::atomic<int>& h) { return h.load() == 1; });
  }
  std::atomic<bool> reentered{false}, innerFailed{false};

 private:
  int count_;
  bool nest_;
  std::vector<std::atomic<int>> hits;
};

TEST(RunMultiThread, NestedAndConcurrentRunsInKeptArenas) {
  if (OneProcessorOnly()) GTEST_SKIP() << "the process may run on one processor only: the pool has no workers";
  ScopedPoolSize pool(4);
  for (int repeat = 0; repeat < 20; ++repeat) {
    NestingOp outer(32, true);
    outer.Run();
    EXPECT_TRUE(outer.AllOnce());
    EXPECT_FALSE(outer.reentered.load());
    EXPECT_FALSE(outer.innerFailed.load());
  }
  std::atomic<bool> allOnce{true};
  auto caller = [&allOnce] {
    for (int repeat = 0; repeat < 50; ++repeat) {
      NestingOp op(500, false);
      op.Run();
      if (!op.AllOnce()) allOnce.store(false);
    }
  };
  std::thread a(caller), b(caller);
  a.join();
  b.join();
  EXPECT_TRUE(allOnce.load());
}

// ------------------------------------------------------------------- failures

TEST(RunFailure, FailingBlockAmongManyIsReportedAfterAllBlocks) {
  ScopedPoolSize pool(4);

  Op2d op2(0, 0, 40, 60);
  op2.failX = 13;
  op2.failY = 29;
  ExpectException([&] { op2.Run(); }, kThreadedError, 0);
  EXPECT_TRUE(op2.AllOnce());  // the failing block and every other block ran
  EXPECT_GT(op2.journal.blocks.size(), 1u);
  EXPECT_EQ(op2.journal.Count("Finalize"), 1);
  EXPECT_EQ(op2.GetErrorCode(), 1);
  EXPECT_EQ(IppThreads(), 4);

  Op1d op1(0, 3000);
  op1.failAt = 1234;
  ExpectException([&] { op1.Run(); }, kThreadedError, 0);
  EXPECT_TRUE(op1.AllOnce());
  EXPECT_EQ(op1.journal.Count("Finalize"), 1);
  EXPECT_EQ(IppThreads(), 4);
}

TEST(RunFailure, EveryBlockFailing) {
  ScopedPoolSize pool(4);
  Op1d op(0, 500);
  op.failIn = Stage::Block;
  ExpectException([&] { op.Run(); }, kThreadedError, 0);
  EXPECT_TRUE(op.AllOnce());
  EXPECT_EQ(IppThreads(), 4);
}

TEST(RunFailure, LaterRunOfAFailedObjectFailsAgain) {
  ScopedPoolSize pool(4);
  Op1d op(0, 100);
  op.failAt = 50;
  ExpectException([&] { op.Run(); }, kThreadedError, 0);
  op.failAt = -1;
  for (auto& h : op.hits) h = 0;
  ExpectException([&] { op.Run(); }, kThreadedError, 0);
  EXPECT_TRUE(op.AllOnce());

  Plain1d failed(100);
  failed.failing = true;
  ExpectException([&] { failed.Run(); }, kThreadedError, 0);
  Plain1d copy(failed);  // shares the failed cell
  copy.failing = false;
  ExpectException([&] { copy.Run(); }, kThreadedError, 0);
  Plain1d other(100);  // a cell of its own
  other.Run();
}

// Whatever ends a multi-thread run on the calling thread, its own text and code reach
// the caller and IPP gets the pool size back.
TEST(RunFailure, CallingThreadErrorsRestoreIppThreads) {
  ScopedPoolSize pool(4);
  struct Case {
    Stage stage;
    const char* text;
    int code;
  } cases[] = {
      {Stage::InitRegion, "Error Message: init failed", 0},
      {Stage::Finalize, "Error Message: finalize failed", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Op1d op1(0, 300);
    op1.failIn = c.stage;
    ExpectException([&] { op1.Run(); }, c.text, c.code);
    EXPECT_EQ(IppThreads(), 4);

    Op2d op2(0, 0, 30, 30);
    op2.failIn = c.stage;
    ExpectException([&] { op2.Run(); }, c.text, c.code);
    EXPECT_EQ(IppThreads(), 4);
  }

  // A foreign exception from PreProcess passes through as it is.
  Op2d pre(0, 0, 30, 30);
  pre.failIn = Stage::PreProcess;
  EXPECT_THROW(pre.Run(), std::runtime_error);
  EXPECT_EQ(IppThreads(), 4);

  // The one block of a region that fits its grains runs on the calling thread.
  Op2d one(0, 0, 30, 30);
  one.ownGrains = true;
  one.ownX = 30;
  one.ownY = 30;
  one.failIn = Stage::Block;
  ExpectException([&] { one.Run(); }, "Error Message: block failed", 3);
  EXPECT_EQ(one.journal.Count("Finalize"), 0);
  EXPECT_EQ(IppThreads(), 4);
}

TEST(RunFailure, NegativeRangeIsRefused) {
  ScopedPoolSize pool(4);
  Op1d op1(0, -5);
  ExpectException([&] { op1.Run(); }, "Error Message: Region size error", 0);
  EXPECT_TRUE(op1.journal.blocks.empty());
  EXPECT_EQ(IppThreads(), 4);

  Op1d wraps(0xFFFFFFF0u, 100);
  ExpectException([&] { wraps.Run(); }, "Error Message: Region size error", 0);
  EXPECT_TRUE(wraps.journal.blocks.empty());

  Op2d op2(0, 0, 10, -3);
  op2.ownGrains = true;
  op2.ownX = 1;
  op2.ownY = 1;
  ExpectException([&] { op2.Run(); }, "Error Message: Region size error", 0);
  EXPECT_TRUE(op2.journal.blocks.empty());
  EXPECT_EQ(IppThreads(), 4);
}

// ---------------------------------------------------- independence of the pool

class PoolSizes : public ::testing::TestWithParam<int> {};

// A block operation that writes a value per pixel: the result is the same whatever the
// pool size, and every element is written exactly once.
TEST_P(PoolSizes, ResultDoesNotDependOnPool) {
  ScopedPoolSize pool(GetParam());
  Op2d op2(7, 11, 53, 41);
  op2.Run();
  EXPECT_TRUE(op2.AllOnce());
  EXPECT_EQ(op2.Processed(), 53 * 41);
  EXPECT_EQ(op2.journal.Count("Finalize"), 1);

  Op1d op1(3, 777);
  op1.Run();
  EXPECT_TRUE(op1.AllOnce());
  EXPECT_EQ(op1.journal.Count("Finalize"), 1);
  EXPECT_EQ(IppThreads(), GetParam());
}

// An empty range or region ends the run successfully on every pool: the region is set
// (PreProcess, InitRegion), then neither a block nor Finalize runs, and IPP's thread
// count is back at the pool size.
TEST_P(PoolSizes, EmptyRegionRunsNothingAfterItsRegion) {
  ScopedPoolSize pool(GetParam());
  const struct { int x, y, width, height; } regions[] = {{0, 0, 0, 0}, {5, 3, 0, 20}, {0, 0, 20, 0}};
  for (const auto& r : regions) {
    Op2d op(r.x, r.y, r.width, r.height);
    op.Run();
    EXPECT_TRUE(op.journal.blocks.empty()) << r.width << " x " << r.height;
    EXPECT_EQ(op.journal.Count("InitRegion"), 1);
    EXPECT_EQ(op.journal.Count("Finalize"), 0);
  }
  Op1d op1(17, 0);
  op1.Run();
  EXPECT_TRUE(op1.journal.blocks.empty());
  EXPECT_EQ(op1.journal.Count("InitRegion"), 1);
  EXPECT_EQ(op1.journal.Count("Finalize"), 0);
  EXPECT_EQ(IppThreads(), GetParam());

  // A negative size is refused whatever the pool.
  Op1d negative(0, -1);
  ExpectException([&] { negative.Run(); }, "Error Message: Region size error", 0);
  EXPECT_TRUE(negative.journal.blocks.empty());
  Op2d negative2(0, 0, -2, 4);
  ExpectException([&] { negative2.Run(); }, "Error Message: Region size error", 0);
  EXPECT_TRUE(negative2.journal.blocks.empty());
  EXPECT_EQ(IppThreads(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Threads, PoolSizes, ::testing::Values(1, 4));

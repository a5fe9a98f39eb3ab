// Task-list operation: every task runs once with its index, failures are reported after
// the run, and the tasks are deleted exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "PoolSize.h"
#include "TOperation.h"

namespace {

// What the tasks of one test saw.
struct Record {
  // Guards runs and threads while tasks record in parallel. The tests read both without it, after
  // run has returned and no task is active.
  std::mutex mutex;
  std::vector<std::pair<int, int>> runs;  // (task id, index passed)
  std::set<std::thread::id> threads;
  int deleted = 0;
};

// The destructor writes to the record, so the Record must outlive the operation that owns the
// task; the tests declare it first for that reason.
class Task : public CBlockThread {
 public:
  Task(Record* record, int id, bool fails = false, int delayMs = 0)
      : record_(record), id_(id), fails_(fails), delayMs_(delayMs) {}
  ~Task() override { ++record_->deleted; }

  int RunTask(int index) override {
    {
      // The lock ends before the sleep and the throw, so a slow task does not hold up the others
      // and a failing one still counts as run.
      std::lock_guard<std::mutex> lock(record_->mutex);
      record_->runs.emplace_back(id_, index);
      record_->threads.insert(std::this_thread::get_id());
    }
    if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
    if (fails_) throw std::runtime_error("task failed");
    return 0;
  }

 private:
  Record* record_;
  int id_;
  bool fails_;
  int delayMs_;
};

class CountingOperation : public CTOperation {
 public:
  int finalized = 0;
  void Finalize() override { ++finalized; }
};

// Tasks may record in any order on several threads. Pairs sort by id, then index, which makes the
// result comparable.
std::vector<std::pair<int, int>> Sorted(std::vector<std::pair<int, int>> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

class TaskListPool : public ::testing::TestWithParam<int> {};

TEST_P(TaskListPool, EmptyListRunsFinalizeOnly) {
  ScopedPoolSize pool(GetParam());
  CountingOperation op;
  EXPECT_EQ(op.GetThreadsNum(), 0);
  // No loop starts for an empty list, yet Finalize is still called, unlike the Run of
  // CTOperation1d and CTOperation2d, which returns before it when there is no work.
  op.run();
  EXPECT_EQ(op.finalized, 1);
}

TEST_P(TaskListPool, EachTaskRunsOnceWithItsIndex) {
  ScopedPoolSize pool(GetParam());
  Record record;
  {
    CountingOperation op;
    // Ids start at 10 so that they differ from the list positions: task 11 must receive index 1.
    for (int id = 10; id < 13; ++id) op.AddTask(new Task(&record, id));
    EXPECT_EQ(op.GetThreadsNum(), 3);
    op.run();
    EXPECT_EQ(Sorted(record.runs), (std::vector<std::pair<int, int>>{{10, 0}, {11, 1}, {12, 2}}));
    EXPECT_EQ(op.finalized, 1);
    // The list stays: a second run runs every task again.
    op.run();
    EXPECT_EQ(record.runs.size(), 6u);
    EXPECT_EQ(record.deleted, 0);
  }
  EXPECT_EQ(record.deleted, 3);
}

// A failing task neither stops the tasks after it nor goes unnoticed.
TEST_P(TaskListPool, FailingTaskIsReportedAfterAllTasksRan) {
  ScopedPoolSize pool(GetParam());
  Record record;
  CountingOperation op;
  const int n = 40;
  // Two neighbours fail because one sub-range may hold both: the handler in ApplyOp is per task,
  // so the throw of 7 must not skip 8.
  for (int i = 0; i < n; ++i) op.AddTask(new Task(&record, i, i == 7 || i == 8));
  ExpectException([&] { op.run(); }, kThreadedError, 0);
  ASSERT_EQ(record.runs.size(), size_t(n));
  std::vector<std::pair<int, int>> expected;
  for (int i = 0; i < n; ++i) expected.emplace_back(i, i);
  EXPECT_EQ(Sorted(record.runs), expected);
  // The failure flag is checked only after the parallel part, so Finalize has already run when the
  // error is raised.
  EXPECT_EQ(op.finalized, 1);
}

INSTANTIATE_TEST_SUITE_P(Threads, TaskListPool, ::testing::Values(1, 4));

// A task that waits at the meeting after recording its run.
class MeetingTask : public Task {
 public:
  MeetingTask(Record* record, int id, ThreadMeeting* meeting) : Task(record, id), meeting_(meeting) {}
  int RunTask(int index) override {
    Task::RunTask(index);
    // The base call has released the record's mutex by now, so a task waiting here does not keep
    // others from recording.
    meeting_->Arrive();
    return 0;
  }

 private:
  ThreadMeeting* meeting_;
};

TEST(TaskList, TasksRunOnSeveralThreads) {
  if (OneProcessorOnly()) GTEST_SKIP() << "the process may run on one processor only: the pool has no workers";
  ScopedPoolSize pool(4);
  Record record;
  ThreadMeeting meeting;
  CTOperation op;
  for (int i = 0; i < 32; ++i) op.AddTask(new MeetingTask(&record, i, &meeting));
  op.run();
  EXPECT_EQ(record.runs.size(), 32u);
  EXPECT_GT(record.threads.size(), 1u);
  EXPECT_LE(meeting.maxActive(), 4);
}

TEST(TaskList, ClearDeletesTasksAndEmptiesTheList) {
  ScopedPoolSize pool(2);
  Record record;
  {
    CountingOperation op;
    op.AddTask(new Task(&record, 0));
    // The null entry keeps its place in the list, so the task added next runs with index 2.
    op.AddTask(nullptr);  // passed over by Clear, run and the destructor
    op.AddTask(new Task(&record, 2));
    op.run();
    EXPECT_EQ(record.runs.size(), 2u);

    op.Clear();
    EXPECT_EQ(record.deleted, 2);
    EXPECT_EQ(op.GetThreadsNum(), 0);
    op.run();  // reaches no deleted task
    EXPECT_EQ(record.runs.size(), 2u);

    op.AddTask(new Task(&record, 5));
    op.Empty();
    EXPECT_EQ(record.deleted, 3);
    EXPECT_EQ(op.GetThreadsNum(), 0);
  }
  EXPECT_EQ(record.deleted, 3);  // the destructor deletes nothing twice
}

TEST(TaskList, CopiesShareOneListDeletedOnce) {
  ScopedPoolSize pool(2);
  Record record;
  {
    // Held by pointer so that the original can be destroyed before its copies.
    auto a = std::make_unique<CTOperation>();
    a->AddTask(new Task(&record, 1));
    CTOperation b(*a);
    CTOperation c;
    c.AddTask(new Task(&record, 2));
    // c was the sole holder of its list, so replacing the shared pointer deletes task 2 at once.
    c = *a;  // c's own task goes with its former list
    EXPECT_EQ(record.deleted, 1);
    EXPECT_EQ(c.GetThreadsNum(), 1);

    a->AddTask(new Task(&record, 3));  // seen by every sharer
    EXPECT_EQ(b.GetThreadsNum(), 2);
    a.reset();
    // b and c still hold the list, so tasks 1 and 3 survive; they go with the last holder,
    // bringing the count to 3.
    EXPECT_EQ(record.deleted, 1);
    b.run();
    EXPECT_EQ(record.runs.size(), 2u);
  }
  EXPECT_EQ(record.deleted, 3);
}

TEST(TaskList, ThreadingFlag) {
  CTOperation op;
  EXPECT_TRUE(op.GetThreading());
  op.SetThreading(false);
  EXPECT_FALSE(op.GetThreading());
  EXPECT_EQ(op.GetThreadsNum(), 0);
}

TEST(TaskList, FinalizeErrorPassesThrough) {
  struct Failing : CTOperation {
    // Finalize is called outside the per-task handler, so its error keeps its own message and code
    // 4 instead of becoming the general threaded error.
    void Finalize() override { Exception::Verify(false, "finalize failed", __FILE__, __LINE__, 4); }
  } op;
  ScopedPoolSize pool(4);
  ExpectException([&] { op.run(); }, "Error Message: finalize failed", 4);
}

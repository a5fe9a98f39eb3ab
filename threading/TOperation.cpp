// Block-parallel operations (CTOp, CTOperation1d, CTOperation2d) and the task-list
// operation (CTOperation) on TBB.
//
// A run's blocks are shared out in the kept TBB arena as large as the thread pool
// (PoolArena.h). While blocks run, IPP's own threading is 1 so that the IPP calls of a
// block stay on the thread that runs it; the pool size is given back to IPP on every way
// out of a run.
#include "TOperation.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <tbb/blocked_range.h>
#include <tbb/blocked_range2d.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "Exception.h"
#include "PoolArena.h"
#include "MatLink.h"
#include "ippcore.h"

namespace {

// Sets IPP's thread count to 1 for the multi-thread path of a run and back to the pool
// size when the run ends, whether it returns or raises. The status of both calls is of
// no use to the run and is ignored.
class IppThreadsForRun {
 public:
  explicit IppThreadsForRun(int poolSize) : poolSize_(poolSize) { ippSetNumThreads(1); }
  ~IppThreadsForRun() { Restore(); }
  IppThreadsForRun(const IppThreadsForRun&) = delete;
  IppThreadsForRun& operator=(const IppThreadsForRun&) = delete;

  void Restore() {
    if (!restored_) {
      restored_ = true;
      ippSetNumThreads(poolSize_);
    }
  }

 private:
  int poolSize_;
  bool restored_ = false;
};

// The cache budget of one run: cache size, bytes per element and pool size read in
// this order.
template <class Op>
int RunBudget(Op& op) {
  const int cache = GetCacheSizeB();
  const int bytesPerElement = op.MemorySizePerRoi();
  const int threads = GetThreadPoolSize();
  return CacheBlockBudget(cache, bytesPerElement, threads);
}

// End of the unsigned range [begin, begin + size) when it is a valid 32-bit range.
bool RangeEnd(unsigned int begin, int size, unsigned int& end) {
  if (size < 0) return false;
  const std::uint64_t e = static_cast<std::uint64_t>(begin) + static_cast<std::uint64_t>(size);
  if (e > UINT_MAX) return false;
  end = static_cast<unsigned int>(e);
  return true;
}

// Whether a run has anything to process once InitRegion has set its range or region. A
// negative size is refused ("Region size error") on every pool size; an empty one ends
// the run successfully before any block or Finalize, so that the outcome never depends
// on how many threads there are.
bool HasWork(const Range1d& range) {
  Exception::Verify(range.count >= 0, "Region size error", __FILE__, __LINE__, 0);
  return range.count > 0;
}

bool HasWork(const Roi2d<int>& region) {
  Exception::Verify(region.width >= 0 && region.height >= 0, "Region size error", __FILE__,
                    __LINE__, 0);
  return region.width > 0 && region.height > 0;
}

}  // namespace

int CacheBlockBudget(int cacheBytes, int bytesPerElement, int threads) {
  const std::int64_t divisor = static_cast<std::int64_t>(bytesPerElement) * threads;
  if (divisor == 0) return 0;
  const std::int64_t budget = static_cast<std::int64_t>(cacheBytes) / divisor;
  return static_cast<int>(std::clamp<std::int64_t>(budget, INT_MIN, INT_MAX));
}

int GrainFromBudget1d(int budget, int count, int grain) {
  return budget > 0 ? std::min(count, budget) : grain;
}

void GrainsFromBudget2d(int budget, int width, int& xGrain, int& yGrain) {
  if (budget <= 0) return;
  xGrain = width;
  // Whole-row strips of about budget pixels; a region without columns has no row
  // size to divide by and gets the smallest strip.
  yGrain = (width > 0 && budget > width) ? budget / width : 1;
}

// ---------------------------------------------------------------------------- CTOp

CTOp::CTOp() : errorCell(std::make_shared<std::atomic<int>>(0)) {}

CTOp::CTOp(const CTOp& other) = default;

CTOp& CTOp::operator=(const CTOp& other) = default;

CTOp::~CTOp() { errorCell.reset(); }

void CTOp::SetErrorCode(int code) {
  Exception::Verify(errorCell != nullptr, "Null pointer", __FILE__, __LINE__, 0);
  errorCell->store(code, std::memory_order_relaxed);
}

int CTOp::GetErrorCode() const {
  Exception::Verify(errorCell != nullptr, "Null pointer", __FILE__, __LINE__, 0);
  return errorCell->load(std::memory_order_relaxed);
}

// ------------------------------------------------------------------- TBB bodies

// Turns one sub-range of the index range into one block call. Any exception of the
// block is caught here and recorded in the shared error cell.
class CTOperation1d_tbb {
 public:
  explicit CTOperation1d_tbb(CTOperation1d* op) : op_(op) {}

  void operator()(const tbb::blocked_range<unsigned int>& r) const {
    try {
      Range1d block(r.begin(), static_cast<int>(r.end() - r.begin()));
      op_->ProcessBlock(block);
    } catch (...) {
      op_->SetErrorCode(1);
    }
  }

 private:
  CTOperation1d* op_;
};

// Turns one two-dimensional sub-range (rows over y, columns over x) into one block call.
class CTOperation2d_tbb {
 public:
  explicit CTOperation2d_tbb(CTOperation2d* op) : op_(op) {}

  void operator()(const tbb::blocked_range2d<unsigned int, unsigned int>& r) const {
    try {
      Roi2d<int> block(static_cast<int>(r.cols().begin()), static_cast<int>(r.rows().begin()),
                       static_cast<int>(r.cols().end() - r.cols().begin()),
                       static_cast<int>(r.rows().end() - r.rows().begin()));
      op_->ProcessBlock(block);
    } catch (...) {
      op_->SetErrorCode(1);
    }
  }

 private:
  CTOperation2d* op_;
};

// ------------------------------------------------------------------ CTOperation1d

CTOperation1d::CTOperation1d() : range(), grain(0) {}

CTOperation1d::CTOperation1d(const CTOperation1d& other) = default;

CTOperation1d& CTOperation1d::operator=(const CTOperation1d& other) = default;

CTOperation1d::~CTOperation1d() = default;

void CTOperation1d::Finalize() {}

void CTOperation1d::PreProcess() {}

bool CTOperation1d::SetGrainSize() { return false; }

int CTOperation1d::MemorySizePerRoi() { return -1; }

void CTOperation1d::Run() {
  const int threads = GetThreadPoolSize();
  if (threads <= 1) {
    // One block on the calling thread; its exception reaches the caller unchanged.
    PreProcess();
    InitRegion();
    if (!HasWork(range)) return;
    ProcessBlock(range);
    Finalize();
    return;
  }

  IppThreadsForRun ippThreads(threads);
  PreProcess();
  InitRegion();
  if (!HasWork(range)) return;
  if (!SetGrainSize()) grain = GrainFromBudget1d(RunBudget(*this), range.count, grain);

  unsigned int end = 0;
  Exception::Verify(RangeEnd(range.begin, range.count, end), "Region size error", __FILE__,
                    __LINE__, 0);
  const unsigned int begin = range.begin;
  const std::size_t tbbGrain = grain > 0 ? static_cast<std::size_t>(grain) : 1;

  ExecuteInPool(threads, [&] {
    if (begin < end) {
      tbb::parallel_for(tbb::blocked_range<unsigned int>(begin, end, tbbGrain),
                        CTOperation1d_tbb(this), tbb::auto_partitioner());
    }
    Finalize();
  });

  ippThreads.Restore();
  Exception::Verify(GetErrorCode() == 0, "Error within threaded function", __FILE__, __LINE__,
                    0);
}

// ------------------------------------------------------------------ CTOperation2d

CTOperation2d::CTOperation2d() : region(0, 0, 0, 0), xGrain(0), yGrain(0) {}

CTOperation2d::CTOperation2d(const CTOperation2d& other) = default;

CTOperation2d& CTOperation2d::operator=(const CTOperation2d& other) = default;

CTOperation2d::~CTOperation2d() = default;

void CTOperation2d::Finalize() {}

void CTOperation2d::PreProcess() {}

bool CTOperation2d::SetGrainSize() { return false; }

int CTOperation2d::MemorySizePerRoi() { return -1; }

void CTOperation2d::Run() {
  const int threads = GetThreadPoolSize();
  if (threads <= 1) {
    // One block on the calling thread; its exception reaches the caller unchanged.
    PreProcess();
    InitRegion();
    if (!HasWork(region)) return;
    ProcessBlock(region);
    Finalize();
    return;
  }

  IppThreadsForRun ippThreads(threads);
  PreProcess();
  InitRegion();
  if (!HasWork(region)) return;
  if (!SetGrainSize()) GrainsFromBudget2d(RunBudget(*this), region.width, xGrain, yGrain);

  if (xGrain >= region.width && yGrain >= region.height) {
    // One block covers the region: no arena, no task; the block's exception reaches the
    // caller unchanged.
    ProcessBlock(region);
    Finalize();
  } else {
    unsigned int xEnd = 0;
    unsigned int yEnd = 0;
    const unsigned int x = static_cast<unsigned int>(region.x);
    const unsigned int y = static_cast<unsigned int>(region.y);
    Exception::Verify(RangeEnd(x, region.width, xEnd) && RangeEnd(y, region.height, yEnd),
                      "Region size error", __FILE__, __LINE__, 0);
    const bool ownGrains = xGrain >= 1 && yGrain >= 1;
    const std::size_t xTbbGrain = ownGrains ? static_cast<std::size_t>(xGrain) : 1;
    const std::size_t yTbbGrain = ownGrains ? static_cast<std::size_t>(yGrain) : 1;

    ExecuteInPool(threads, [&] {
      if (x < xEnd && y < yEnd) {
        tbb::parallel_for(
            tbb::blocked_range2d<unsigned int, unsigned int>(y, yEnd, yTbbGrain, x, xEnd,
                                                             xTbbGrain),
            CTOperation2d_tbb(this), tbb::auto_partitioner());
      }
      Finalize();
    });
  }

  ippThreads.Restore();
  Exception::Verify(GetErrorCode() == 0, "Error within threaded function", __FILE__, __LINE__,
                    0);
}

// -------------------------------------------------------------- CBlockThreadList

CBlockThreadList::~CBlockThreadList() = default;

void CBlockThreadList::RemoveAll() { tasks.clear(); }

// ------------------------------------------------------------------- CTOperation

namespace {

// Deletes the tasks of a list, then forgets them.
void DeleteTasks(CBlockThreadList& list) {
  for (int i = 0; i < list.Size(); ++i) delete list.At(i);
  list.RemoveAll();
}

// The list is shared by the copies of an operation; the last holder deletes the tasks
// and the list.
std::shared_ptr<CBlockThreadList> NewTaskList() {
  return std::shared_ptr<CBlockThreadList>(new CBlockThreadList, [](CBlockThreadList* list) {
    DeleteTasks(*list);
    delete list;
  });
}

// Runs the tasks of one sub-range, each in its own handler, so that a failing task
// neither stops the others nor goes unnoticed.
class ApplyOp {
 public:
  ApplyOp(CBlockThreadList* list, std::atomic<bool>* failed) : list_(list), failed_(failed) {}

  void operator()(const tbb::blocked_range<unsigned int>& r) const {
    for (unsigned int i = r.begin(); i != r.end(); ++i) {
      CBlockThread* task = list_->At(static_cast<int>(i));
      if (task == nullptr) continue;
      try {
        task->RunTask(static_cast<int>(i));
      } catch (...) {
        failed_->store(true, std::memory_order_relaxed);
      }
    }
  }

 private:
  CBlockThreadList* list_;
  std::atomic<bool>* failed_;
};

}  // namespace

CTOperation::CTOperation() : threading(true), taskList(NewTaskList()) {}

CTOperation::CTOperation(const CTOperation& other) = default;

CTOperation& CTOperation::operator=(const CTOperation& other) = default;

CTOperation::~CTOperation() { taskList.reset(); }

void CTOperation::Clear() { DeleteTasks(*taskList); }

void CTOperation::Finalize() {}

void CTOperation::AddTask(CBlockThread* task) { taskList->Add(task); }

void CTOperation::run() {
  const int threads = std::max(GetThreadPoolSize(), 1);
  std::atomic<bool> failed(false);
  CBlockThreadList* list = taskList.get();

  ExecuteInPool(threads, [&] {
    const int count = list->Size();
    if (count > 0) {
      tbb::parallel_for(tbb::blocked_range<unsigned int>(0, static_cast<unsigned int>(count), 1),
                        ApplyOp(list, &failed), tbb::auto_partitioner());
    }
    Finalize();
  });

  Exception::Verify(!failed.load(), "Error within threaded function", __FILE__, __LINE__, 0);
}

void CTOperation::Empty() { Clear(); }

int CTOperation::GetThreadsNum() const { return taskList->Size(); }

bool CTOperation::GetThreading() const { return threading; }

void CTOperation::SetThreading(bool value) { threading = value; }

const CBlockThread* CTOperation::operator[](int i) const {
  Exception::Verify(i >= 0 && i < taskList->Size(), "Illegal input value", __FILE__, __LINE__, 0);
  return taskList->At(i);
}

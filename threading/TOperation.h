// Block-parallel operations and the task-list operation.
//
// CTOperation1d and CTOperation2d are the bases of every operation that works on an
// index range or an image region in parallel: the subclass sets its work region in
// InitRegion and processes one block in ProcessBlock; Run splits the region into blocks
// sized to the processor's largest cache and runs them on a TBB arena as large as the
// process-wide thread pool. A failure inside any block run by a worker is reported once,
// after all blocks, as "Error within threaded function".
//
// CTOperation owns a list of CBlockThread tasks and runs them all in parallel.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Roi2d.h"

// One block of an index range: the first index and the number of indices.
struct Range1d {
  unsigned int begin = 0;
  int count = 0;

  Range1d() = default;
  Range1d(unsigned int b, int n) : begin(b), count(n) {}
};

// Cache rule of the block split: the number of region elements that one block may hold
// so that the blocks all threads work on at one time together fill about the largest
// cache. cacheBytes / (bytesPerElement * threads), truncated toward zero; 0 when the
// divisor is 0 (no rule can be derived then).
int CacheBlockBudget(int cacheBytes, int bytesPerElement, int threads);

// Grain of a one-dimensional range from a budget: the smaller of count and budget when
// the budget is positive, otherwise the grain passed in, unchanged.
int GrainFromBudget1d(int budget, int count, int grain);

// Grains of a two-dimensional region from a budget: strips of whole rows holding about
// budget elements. When the budget is positive xGrain becomes the width and yGrain
// budget / width (at least 1; 1 when the budget does not exceed the width); otherwise
// both keep their values.
void GrainsFromBudget2d(int budget, int width, int& xGrain, int& yGrain);

// Common base: the error cell that every copy of an operation shares with its source.
class CTOp {
 public:
  CTOp();
  CTOp(const CTOp& other);
  CTOp& operator=(const CTOp& other);
  virtual ~CTOp();

  // Store code in the shared error cell; "Null pointer" when the cell is gone.
  void SetErrorCode(int code);
  // Read the shared error cell; "Null pointer" when the cell is gone.
  int GetErrorCode() const;

 private:
  // Shared by every copy and released with the last one. Workers store into it while
  // the calling thread waits, so it is atomic.
  std::shared_ptr<std::atomic<int>> errorCell;
};

// An operation over the index range [range.begin, range.begin + range.count).
class CTOperation1d : public CTOp {
 public:
  CTOperation1d();
  CTOperation1d(const CTOperation1d& other);
  CTOperation1d& operator=(const CTOperation1d& other);
  ~CTOperation1d() override;

  // Process one block of the range. Called from several threads at once with disjoint
  // blocks that together cover the range exactly once.
  virtual void ProcessBlock(Range1d& block) = 0;
  // Called once on the calling thread after all blocks.
  virtual void Finalize();
  // Called first, on the calling thread.
  virtual void PreProcess();
  // Sets range from the subclass's own data; called after PreProcess.
  virtual void InitRegion() = 0;
  // Return true after storing an own grain in the grain field.
  virtual bool SetGrainSize();
  // Bytes that one index of the range needs while its block is processed; -1: unknown.
  virtual int MemorySizePerRoi();

  void Run();

 protected:
  Range1d range;
  // A sub-range of this many indices or fewer is not divided; 0 or less means 1.
  int grain;
};

// An operation over the image region (x, y, width, height), split into row and column
// blocks.
class CTOperation2d : public CTOp {
 public:
  CTOperation2d();
  CTOperation2d(const CTOperation2d& other);
  CTOperation2d& operator=(const CTOperation2d& other);
  ~CTOperation2d() override;

  // Process one block of the region. Called from several threads at once with disjoint
  // blocks that together cover the region exactly once.
  virtual void ProcessBlock(Roi2d<int>& block) = 0;
  // Called once on the calling thread after all blocks.
  virtual void Finalize();
  // Called first, on the calling thread.
  virtual void PreProcess();
  // Sets region from the subclass's own data; called after PreProcess.
  virtual void InitRegion() = 0;
  // Return true after storing own grains in xGrain and yGrain.
  virtual bool SetGrainSize();
  // Bytes that one pixel of the region needs while its block is processed; -1: unknown.
  virtual int MemorySizePerRoi();

  void Run();

 protected:
  Roi2d<int> region;
  // Sub-ranges of this many columns (rows) or fewer are not divided.
  int xGrain;
  int yGrain;
};

// A task of a CTOperation; the operation owns it and deletes it through this interface.
class CBlockThread {
 public:
  virtual ~CBlockThread() = default;
  // Does the task's work; index is the task's position in the operation's list.
  virtual int RunTask(int index) = 0;
};

// The tasks of a CTOperation, in the order in which they were added.
class CBlockThreadList {
 public:
  CBlockThreadList() = default;
  CBlockThreadList(const CBlockThreadList&) = delete;
  CBlockThreadList& operator=(const CBlockThreadList&) = delete;
  // Frees the list's storage, not the tasks.
  virtual ~CBlockThreadList();
  // Forgets every entry (the tasks are not deleted here).
  virtual void RemoveAll();

  void Add(CBlockThread* task) { tasks.push_back(task); }
  int Size() const { return static_cast<int>(tasks.size()); }
  CBlockThread* At(int i) const { return tasks[static_cast<size_t>(i)]; }

 private:
  std::vector<CBlockThread*> tasks;
};

// A list of independent tasks run in parallel, task i with index i. Copies share the
// list; the tasks are deleted once, by Clear, Empty or the last holder of the list.
class CTOperation {
 public:
  CTOperation();
  CTOperation(const CTOperation& other);
  CTOperation& operator=(const CTOperation& other);
  virtual ~CTOperation();

  // Deletes every task and empties the list.
  virtual void Clear();
  // Called once on the calling thread after all tasks of a run.
  virtual void Finalize();

  // Appends a task; the operation owns it from then on.
  void AddTask(CBlockThread* task);
  // Runs every task once; raises "Error within threaded function" afterwards when a
  // task failed.
  void run();
  void Empty();
  int GetThreadsNum() const;
  bool GetThreading() const;
  void SetThreading(bool value);

 private:
  const CBlockThread* operator[](int i) const;

  bool threading;
  std::shared_ptr<CBlockThreadList> taskList;
};

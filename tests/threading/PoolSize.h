// Test helpers: set the process-wide thread pool for one test and give it back after.
#pragma once

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "Exception.h"
#include "MatLink.h"
#include "ippcore.h"

// Sets the pool size for the lifetime of the object.
class ScopedPoolSize {
 public:
  explicit ScopedPoolSize(int n) : saved_(GetThreadPoolSize()) { SetThreadPoolSize(n); }
  ~ScopedPoolSize() { SetThreadPoolSize(saved_); }
  ScopedPoolSize(const ScopedPoolSize&) = delete;
  ScopedPoolSize& operator=(const ScopedPoolSize&) = delete;

 private:
  int saved_;
};

// Whether the process may run on one processor only: TBB then starts no workers.
inline bool OneProcessorOnly() {
  cpu_set_t cpus;
  return sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) < 2;
}

// Holds the blocks (or tasks) of a run until a second thread has joined it, so that a
// loaded machine that is slow to wake the pool's workers cannot leave every block to
// one thread: Arrive() waits, polling every millisecond, until two threads have
// arrived or five seconds have passed since the first arrival. maxActive: the most
// blocks held at once, which the pool bounds (unlike the threads taking part over a
// run: a worker may leave and another join).
class ThreadMeeting {
 public:
  void Arrive() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (threads_.empty()) start_ = std::chrono::steady_clock::now();
      threads_.insert(std::this_thread::get_id());
      maxActive_ = std::max(maxActive_, ++active_);
    }
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (threads_.size() > 1 || std::chrono::steady_clock::now() - start_ > std::chrono::seconds(5)) {
          --active_;
          return;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  int maxActive() {
    std::lock_guard<std::mutex> lock(mutex_);
    return maxActive_;
  }

 private:
  std::mutex mutex_;
  std::set<std::thread::id> threads_;
  std::chrono::steady_clock::time_point start_;
  int active_ = 0, maxActive_ = 0;
};

inline int IppThreads() {
  int n = -1;
  EXPECT_EQ(ippGetNumThreads(&n), ippStsNoErr);
  return n;
}

// Runs f, expects an Exception with the given text and code.
template <class F>
void ExpectException(F&& f, const std::string& text, int code) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected \"" << text << "\"";
  } catch (Exception& e) {
    EXPECT_EQ(e.GetErrMessage(), text);
    EXPECT_EQ(e.GetErrCode(), code);
  }
}

inline const char* kThreadedError = "Error Message: Error within threaded function";

// Test helpers: set the process-wide thread pool for one test and give it back after.
#pragma once

#include <gtest/gtest.h>

#include <string>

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

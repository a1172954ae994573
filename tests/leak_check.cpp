// Sanitizer builds only: checks for leaks once every test has run, while the
// process and its threads are still idle, instead of at exit. At exit the
// leak checker stops every thread of the process; a driver or library thread
// that is tearing itself down just then can crash the checker, which would
// fail a passing test program at random.
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

namespace {

struct LeakCheckAfterTheTests : testing::Environment {
  void TearDown() override { __lsan_do_leak_check(); }
};

[[maybe_unused]] testing::Environment* const kLeakCheck = testing::AddGlobalTestEnvironment(new LeakCheckAfterTheTests);

}  // namespace

// The checks of the message-core fuzzer. They stay on in release builds and abort, so that
// libFuzzer reports a broken rule as a crash, with the input that led to it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, rule)                                                             \
  do {                                                                                          \
    if (!(condition)) {                                                                         \
      std::fprintf(stderr, "message core rule broken: %s (%s:%d)\n", rule, __FILE__, __LINE__); \
      std::abort();                                                                             \
    }                                                                                           \
  } while (false)

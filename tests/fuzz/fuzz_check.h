#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A broken invariant is a finding like a crash: it names the check (and
// what the run showed, where that helps) and aborts, so that libFuzzer keeps
// the input that broke it.
#define FUZZ_CHECK_ABOUT(condition, shown)                                                          \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            const std::string fuzzShown(shown);                                                     \
            if (!fuzzShown.empty())                                                                 \
                std::fprintf(stderr, "-- the run showed:\n%.*s\n--\n", static_cast<int>(fuzzShown.size()), \
                             fuzzShown.data());                                                     \
            std::abort();                                                                           \
        }                                                                                           \
    } while (0)

#define FUZZ_CHECK(condition) FUZZ_CHECK_ABOUT(condition, std::string_view{})

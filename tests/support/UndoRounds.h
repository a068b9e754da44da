// Test support for the randomised undo tests: one action done, then undone and redone again and
// again with the state compared each time, and the seeds and round counts a longer run takes from
// its environment.
#pragma once

#include "design/DoOp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace undorounds {

// Makes the undo log final, runs `edit` (one action), then undoes and redoes it `rounds` times,
// comparing `state()` with what it gave before and after the edit each time. The first difference
// fails the caller's test (ASSERT: the caller checks HasFatalFailure). An edit that throws passes
// its exception on after nothing was compared.
inline void ExpectRounds(const std::function<std::string()>& state,
                         const std::function<void()>& edit, int rounds = 3) {
    DoOp::FlushAll();
    const std::string before = state();
    edit();
    const std::string after = state();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        DoOp::UndoAll();
        ASSERT_EQ(state(), before) << "after undo";
        DoOp::RedoAll();
        ASSERT_EQ(state(), after) << "after redo";
    }
}

// A whole number from the environment; `otherwise` when the variable is not set or not a number.
inline uint64_t FromEnvironment(const char* name, uint64_t otherwise) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return otherwise;
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return end != nullptr && *end == '\0' ? value : otherwise;
}

// The seeds and actions of a randomised run: in the suite `seeds` seeds from 1, each of
// `actionsPerSeed` actions on a fresh board; TAVRIN_UNDO_ROUNDS asks for that many actions in all
// instead (as many seeds as they take) and TAVRIN_UNDO_SEED for the first seed, for a longer run
// outside the suite.
struct RoundPlan {
    RoundPlan(uint32_t seeds, uint32_t actionsPerSeed)
        : actions(actionsPerSeed),
          first(static_cast<uint32_t>(FromEnvironment("TAVRIN_UNDO_SEED", 1))),
          count(static_cast<uint32_t>(
              (FromEnvironment("TAVRIN_UNDO_ROUNDS", uint64_t{seeds} * actionsPerSeed) +
               actionsPerSeed - 1) /
              actionsPerSeed)) {}

    uint32_t actions;
    uint32_t first;
    uint32_t count;
};

} // namespace undorounds

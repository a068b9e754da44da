// Speed of the interpreter: a counted loop of arithmetic, calls, and lines as typed.
#include "forth/Ficl.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr FICL_INT kLoopIterations = 10'000'000;

// A system with one VM whose text output is discarded; fails loudly if a line fails.
class Bench {
public:
    Bench() : system_(ficlInitSystem(10000)), vm_(ficlNewVM(system_)) {
        vmSetTextOut(vm_, [](FICL_VM*, const char*, int) {});
    }
    ~Bench() { ficlTermSystem(system_); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    void Run(const char* line) {
        if (ficlExec(vm_, line) != FICL_OK) {
            std::fprintf(stderr, "benchmark line failed: %s\n", line);
            std::abort();
        }
    }
    FICL_INT Pop() { return stackPopINT(vm_); }

private:
    FICL_SYSTEM* system_;
    FICL_VM* vm_;
};

// Each iteration runs five primitives: I, a literal, *, + and LOOP.
void BM_CountedLoop(benchmark::State& state) {
    Bench forth;
    forth.Run(": bench 0 10000000 0 DO I 3 * + LOOP ;");
    for (auto _ : state) {
        forth.Run("bench");
        benchmark::DoNotOptimize(forth.Pop());
    }
    state.counters["per_iteration"] = benchmark::Counter(
        static_cast<double>(kLoopIterations),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["per_primitive"] = benchmark::Counter(
        static_cast<double>(kLoopIterations * 5),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CountedLoop)->Unit(benchmark::kMillisecond);

// Each iteration calls a two-primitive word: I, call, DUP, *, return, + and LOOP.
void BM_CallInLoop(benchmark::State& state) {
    Bench forth;
    forth.Run(": sq DUP * ; : bench 0 10000000 0 DO I sq + LOOP ;");
    for (auto _ : state) {
        forth.Run("bench");
        benchmark::DoNotOptimize(forth.Pop());
    }
    state.counters["per_iteration"] = benchmark::Counter(
        static_cast<double>(kLoopIterations),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CallInLoop)->Unit(benchmark::kMillisecond);

// A command line as a user types it: parsing and looking up words dominate.
void BM_InterpretLine(benchmark::State& state) {
    Bench forth;
    for (auto _ : state) {
        forth.Run("100 2540 * 50 2540 * swap over + drop drop");
    }
}
BENCHMARK(BM_InterpretLine);

} // namespace

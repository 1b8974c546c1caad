// Figures for the start-up password: the time and memory of one digest and one check with the
// program's cost, and the same check over a few other costs, which is how the cost was chosen.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "session/PasswordDigest.h"

namespace {

const QString kTyped = QStringLiteral("correct horse 馬 battery");

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss is in KiB
}

// Argon2 fills exactly its memory cost. The peak resident size of the process only grows, so it
// shows what a digest took when this benchmark runs alone (compare a run that matches nothing).
void reportMemory(benchmark::State& state, const session::DigestCost& cost) {
    state.counters["MiB"] = static_cast<double>(cost.memoryBytes) / (1 << 20);
    state.counters["passes"] = static_cast<double>(cost.passes);
    state.counters["peakRssMiB"] = peakResidentMiB();
}

void BM_PasswordDigest(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(session::digestPassword(kTyped, session::kProgramDigestCost));
    reportMemory(state, session::kProgramDigestCost);
}
BENCHMARK(BM_PasswordDigest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasswordCheck(benchmark::State& state) {
    const QString stored = session::digestPassword(kTyped, session::kProgramDigestCost);
    for (auto _ : state) benchmark::DoNotOptimize(session::passwordMatches(stored, kTyped));
    reportMemory(state, session::kProgramDigestCost);
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: passes, MiB.
void BM_PasswordCheckAtCost(benchmark::State& state) {
    const session::DigestCost cost{static_cast<unsigned long long>(state.range(0)),
                                   static_cast<std::size_t>(state.range(1)) << 20};
    const QString stored = session::digestPassword(kTyped, cost);
    for (auto _ : state) benchmark::DoNotOptimize(session::passwordMatches(stored, kTyped));
    reportMemory(state, cost);
}
BENCHMARK(BM_PasswordCheckAtCost)
    ->Args({2, 19})
    ->Args({2, 64})
    ->Args({3, 64})
    ->Args({4, 64})
    ->Args({2, 128})
    ->Args({3, 128})
    ->Args({3, 256})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// Taking a pasted text apart when it is long and full of brackets (a whole mail header, a page of
// source text copied by mistake).
#include <benchmark/benchmark.h>

#include "record/ClipboardSplit.h"

namespace {

void BM_SplitClipboardText(benchmark::State& state) {
    QString text;
    for (int i = 0; i < state.range(0); ++i) text += QStringLiteral("\"名前%1\" <user%1@example.jp>, (memo) ").arg(i);
    for (auto _ : state) benchmark::DoNotOptimize(record::splitClipboardText(text).pieces.size());
    state.SetLabel(std::to_string(text.size()) + " characters");
}
BENCHMARK(BM_SplitClipboardText)->ArgName("addresses")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

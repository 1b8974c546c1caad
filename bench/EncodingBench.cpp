// Encoding detection on a 100 MB file, in memory as the import holds it: a file whose every line
// holds Japanese text (the sample is full after a few hundred lines) and a file of ASCII lines
// whose only non-ASCII line is the last (the whole file is scanned for evidence).
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "transfer/CsvText.h"

namespace {

constexpr qsizetype kFileBytes = 100LL * 1024 * 1024;

QByteArray repeatedTo(const QByteArray& line, qsizetype bytes) {
    QByteArray out;
    out.reserve(bytes + line.size());
    while (out.size() < bytes) out += line;
    return out;
}

// 山田 太郎,taro@example.jp,ﾔﾏﾀﾞ ﾀﾛｳ,取引先 in CP932.
const QByteArray& japaneseFile() {
    static const QByteArray bytes = repeatedTo(
        "\x8E\x52\x93\x63 \x91\xBE\x98\x59,taro@example.jp,\xD4\xCF\xC0\xDE \xC0\xDB\xB3,\x8E\xE6\x88\xF8\x90\xE6\r\n",
        kFileBytes);
    return bytes;
}

const QByteArray& asciiFileWithKanaAtTheEnd() {
    static const QByteArray bytes =
        repeatedTo("someone,someone@example.com,reading,folder\r\n", kFileBytes) + "Miki,\xD0\xB7,miki@example.jp\r\n";
    return bytes;
}

void BM_DetectEncoding_Japanese100MB(benchmark::State& state) {
    const QByteArray& bytes = japaneseFile();
    for (auto _ : state) benchmark::DoNotOptimize(transfer::detectEncoding(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DetectEncoding_Japanese100MB)->Unit(benchmark::kMillisecond);

void BM_DetectEncoding_AsciiThenKana100MB(benchmark::State& state) {
    const QByteArray& bytes = asciiFileWithKanaAtTheEnd();
    for (auto _ : state) {
        const transfer::TextEncoding found = transfer::detectEncoding(bytes);
        if (found != transfer::TextEncoding::Cp932)
            state.SkipWithError("the half-width katakana was not read as CP932");
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DetectEncoding_AsciiThenKana100MB)->Unit(benchmark::kMillisecond);

}  // namespace

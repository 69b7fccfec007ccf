// Micro-benchmarks of the per-line work: the object-line test, reading the ID, writing the renumbered line and
// formatting its change record. Lines and records go to file streams on the null device, so nothing grows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ide/integer_text.h"
#include "ide/object_filter.h"
#include "ide/renumber.h"
#include "run/line_writer.h"
#include "run/pass_report.h"

namespace {

const std::vector<std::string>& sampleLines()
{
    static const std::vector<std::string> lines = {
        "1000, bin_metal91, industrial, 1, 50, 0",
        "1001, wall_brick98, nature, 1, 150, 4194304",
        "# a comment between objects",
        "1002, fence_wood34, street, 1, 299, 2097152",
        "objs",
        "-2147483648, tree_oak7, nature, 1, 80, 128",
        "\t00042, lamppost3, city_tex, 1, 100, 0",
        "1003, hydrant12, street, 1, 30, 4",
    };
    return lines;
}

void objectLineTest(benchmark::State& state)
{
    const auto& lines = sampleLines();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(isObjectLine(lines[i++ % lines.size()]));
    }
}
BENCHMARK(objectLineTest);

void idReading(benchmark::State& state)
{
    const auto& lines = sampleLines();
    std::size_t i = 0;
    std::int32_t value = 0;
    std::string_view rest;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readLeadingInt(lines[i++ % lines.size()], value, rest));
        benchmark::DoNotOptimize(rest);
    }
}
BENCHMARK(idReading);

// A stream on the null device that holds its flushes, so that the benchmarks pay for full buffers only.
bool openNullDevice(LineWriter& stream, benchmark::State& state)
{
    stream.setOpenRule(OpenRule::AnyFile);
    if (!stream.openForUpdate("/dev/null")) {
        state.SkipWithError("cannot open /dev/null");
        return false;
    }
    stream.holdFlushes();
    return true;
}

// Reading the line's ID and writing it renumbered.
void lineRebuild(benchmark::State& state)
{
    LineWriter processed;
    if (!openNullDevice(processed, state)) {
        return;
    }
    const auto& lines = sampleLines();
    std::size_t i = 0;
    DecimalCounter nextId(500);
    ObjectChange change{};
    for (auto _ : state) {
        if (renumberLine(lines[i++ % lines.size()], nextId, change) == LineOutcome::Renumbered) {
            processed.putLine(change.nextText, change.restOfLine);
        }
        nextId.next();
    }
    processed.releaseFlushes();
}
BENCHMARK(lineRebuild);

void changeRecordFormatting(benchmark::State& state)
{
    LineWriter log;
    if (!openNullDevice(log, state)) {
        return;
    }
    LineWriter noMap;
    PassReport report(log, noMap, "in.ide");
    // The change of a common line, which starts with its ID's text.
    const DecimalCounter nextId(500);
    ObjectChange change{};
    if (renumberLine(sampleLines().front(), nextId, change) != LineOutcome::Renumbered) {
        state.SkipWithError("the sample line is not renumbered");
        return;
    }
    for (auto _ : state) {
        report.renumbered(change);
    }
    log.releaseFlushes();
}
BENCHMARK(changeRecordFormatting);

} // namespace

BENCHMARK_MAIN();

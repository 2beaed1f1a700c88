#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

int runBenchmarks(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

int benchIterations(int count) {
    const char *smoke = std::getenv("BREVANTO_BENCH_SMOKE");
    return smoke && *smoke ? 1 : count;
}

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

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

long long benchStatusKiB(const char *field) {
    std::ifstream status("/proc/self/status");
    const std::size_t length = std::strlen(field);
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, length, field) == 0) {
            long long kib = 0;
            std::istringstream(line.substr(length)) >> kib;
            return kib;
        }
    }
    return 0;
}

void benchResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

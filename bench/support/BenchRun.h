#pragma once

// Runs the benchmarks named on the command line (all by default) inside an application object
// that the caller made; refuses options Google Benchmark does not know.
int runBenchmarks(int argc, char **argv);

// The iterations of a case that runs a fixed number of them: `count`, or one when the environment
// sets BREVANTO_BENCH_SMOKE (scripts/bench-smoke), which checks that every case runs without an
// error, not what it measures. Read when the case is registered, before main.
[[nodiscard]] int benchIterations(int count);

// A field of the process's /proc/self/status in KiB ("VmRSS:" the resident size now, "VmHWM:" its
// peak since benchResetPeakMemory()); 0 where it cannot be read.
[[nodiscard]] long long benchStatusKiB(const char *field);
// Sets the peak resident size the kernel keeps (VmHWM) to the current one.
void benchResetPeakMemory();

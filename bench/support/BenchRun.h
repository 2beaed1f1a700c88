#pragma once

// Runs the benchmarks named on the command line (all by default) inside an application object
// that the caller made; refuses options Google Benchmark does not know.
int runBenchmarks(int argc, char **argv);

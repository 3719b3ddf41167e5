// bench_main.cpp: the benchmarks' entry: as a program's main does, it chooses the host first,
// here the headless host.
#include <benchmark/benchmark.h>

#include "hosts/headless/headless_host.h"

int main(int argc, char** argv) {
    pm::chooseHeadlessHosts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

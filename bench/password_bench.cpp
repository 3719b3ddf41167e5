// password_bench.cpp: cost of one password verification and of converting a file's worth of
// clear passwords at start-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "menus/menuclas.h"
#include "options/passwords.h"

namespace {

// One verification against a hash record: the delay of every password prompt.
void BM_VerifyRecord(benchmark::State& state) {
    char record[PASSWORD_RECORD_LENGTH + 1];
    if (!MakePasswordRecord("secret", 6, record)) {
        state.SkipWithError("no record");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(VerifyPassword("secret", record));
}
BENCHMARK(BM_VerifyRecord)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// `count` distinct clear passwords converted as the configuration reader does.
void BM_ConvertClear(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<char*> texts(count, nullptr);
    std::vector<char**> fields;
    for (char*& t : texts) fields.push_back(&t);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count; ++i) {
            char clear[16];
            std::snprintf(clear, sizeof clear, "pw%d", i);
            SetString(&texts[i], clear);
        }
        state.ResumeTiming();
        ConvertClearPasswords(fields);
    }
    for (char* t : texts) {
        if (!IsPasswordRecord(t)) state.SkipWithError("not converted");
        std::free(t);
    }
    state.counters["cores"] = std::thread::hardware_concurrency();
}
// CPU is the whole process (every helper thread): it shows the work done besides the wall time.
BENCHMARK(BM_ConvertClear)
    ->Arg(1)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

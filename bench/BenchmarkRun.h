#pragma once

#include <benchmark/benchmark.h>

// Google Benchmark around a benchmark program's own set-up. Made after the program's Qt
// application, it takes the benchmark options out of the arguments (`argumentsKnown` is false,
// and the unknown ones are reported, when some were not understood); `run` runs the benchmarks
// asked for, ends the library and gives the program's exit code.
class BenchmarkRun
{
public:
    BenchmarkRun(int &argc, char **argv)
    {
        benchmark::Initialize(&argc, argv);
        m_argumentsKnown = !benchmark::ReportUnrecognizedArguments(argc, argv);
    }

    bool argumentsKnown() const { return m_argumentsKnown; }

    int run()
    {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

private:
    bool m_argumentsKnown = false;
};

#pragma once

// The main of the key-press benchmarks: a real window offscreen, and the
// trace lines written and flushed as in use but into /dev/null, so that a
// terminal's speed does not count. The report goes to the original output.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

#define PRESS_BENCHMARK_MAIN(init_resources)                                                       \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))                                         \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        init_resources;                                                                            \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        std::fflush(stdout);                                                                       \
        const int report = dup(STDOUT_FILENO);                                                     \
        if (!std::freopen("/dev/null", "w", stdout))                                               \
            return 1;                                                                              \
        std::ofstream out("/dev/fd/" + std::to_string(report));                                    \
        benchmark::ConsoleReporter reporter;                                                       \
        reporter.SetOutputStream(&out);                                                            \
        reporter.SetErrorStream(&std::cerr);                                                       \
        benchmark::RunSpecifiedBenchmarks(&reporter);                                              \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }

// The number routines beside std::from_chars / std::to_chars on the same
// inputs; the ratio between the two is the figure that matters.
#include "numbers/exact_decimal.h"
#include "numbers/number_format.h"
#include "numbers/number_format_buffer.h"
#include "numbers/text_to_number.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> &short_inputs()
{
    static const std::vector<std::string> inputs = {
        "12", "0.5", "3.14159", "47.619", "-25", "1e-6", "1000", "0.999999999", "249.99", "1.5e2",
    };
    return inputs;
}

// Doubles spread over the whole range, from fixed random bit patterns.
const std::vector<double> &doubles()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 random(20261214);
        std::vector<double> out;
        while (out.size() < 1024) {
            const uint64_t bits = random();
            double v;
            std::memcpy(&v, &bits, sizeof v);
            if (std::isfinite(v))
                out.push_back(v);
        }
        return out;
    }();
    return values;
}

// Everyday magnitudes, as the fields hold them.
const std::vector<double> &field_values()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 random(42);
        std::uniform_real_distribution<double> exponent(-6, 6);
        std::vector<double> out;
        for (int i = 0; i < 1024; ++i)
            out.push_back(std::pow(10.0, exponent(random)));
        return out;
    }();
    return values;
}

// Each iteration converts every input once; times are per input.
void BM_from_chars_short(benchmark::State &state)
{
    const auto &inputs = short_inputs();
    for (auto _ : state) {
        for (const std::string &s : inputs) {
            double v;
            std::from_chars(s.data(), s.data() + s.size(), v);
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * inputs.size()));
}

void BM_text_to_number_short(benchmark::State &state)
{
    std::vector<QString> inputs;
    for (const auto &s : short_inputs())
        inputs.push_back(QString::fromStdString(s));
    for (auto _ : state)
        for (const QString &s : inputs)
            benchmark::DoNotOptimize(numbers::text_to_number(s));
    state.SetItemsProcessed(int64_t(state.iterations() * inputs.size()));
}

void BM_text_to_number_fullwidth(benchmark::State &state)
{
    const QString input = QStringLiteral("１２３．５").replace(QChar(0xFF0E), u'.');
    for (auto _ : state)
        benchmark::DoNotOptimize(numbers::text_to_number(input));
}

void BM_from_chars_long(benchmark::State &state)
{
    const std::string input = "0." + std::string(size_t(state.range(0)), '7');
    for (auto _ : state) {
        double v;
        std::from_chars(input.data(), input.data() + input.size(), v);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_text_to_number_long(benchmark::State &state)
{
    const QString input = "0." + QString(state.range(0), u'7');
    for (auto _ : state)
        benchmark::DoNotOptimize(numbers::text_to_number(input));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

using Values = const std::vector<double> &(*)();

void BM_to_chars(benchmark::State &state, Values values)
{
    const std::vector<double> &vs = values();
    char buffer[32];
    for (auto _ : state)
        for (double v : vs) {
            auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
            benchmark::DoNotOptimize(result);
            benchmark::DoNotOptimize(buffer);
        }
    state.SetItemsProcessed(int64_t(state.iterations() * vs.size()));
}

template<typename Format>
void format_over(benchmark::State &state, Values values, Format format)
{
    const std::vector<double> &vs = values();
    for (auto _ : state)
        for (double v : vs)
            benchmark::DoNotOptimize(format(v));
    state.SetItemsProcessed(int64_t(state.iterations() * vs.size()));
}

// Text into a buffer, as std::to_chars writes it: the like-for-like figure.
template<int (*write)(double, char *)>
int into_buffer(double v)
{
    char out[numbers::MaxNumberText];
    const int n = write(v, out);
    benchmark::DoNotOptimize(out);
    return n;
}

std::string round_exact3_text(double v)
{
    return numbers::to_fixed_text(numbers::round_exact(v, 3, numbers::Tie::AwayFromZero));
}

// Each over the values that the capture names (field_values or doubles).
void BM_write_shortest_text(benchmark::State &state, Values values)
{
    format_over(state, values, into_buffer<numbers::write_shortest_text>);
}
void BM_write_format_round4(benchmark::State &state, Values values)
{
    format_over(state, values, into_buffer<numbers::write_format_round4>);
}
void BM_shortest_text(benchmark::State &state, Values values)
{
    format_over(state, values, numbers::shortest_text);
}
void BM_format_round4(benchmark::State &state, Values values)
{
    format_over(state, values, numbers::format_round4);
}
void BM_round_exact3(benchmark::State &state, Values values)
{
    format_over(state, values, round_exact3_text);
}

} // namespace

BENCHMARK(BM_from_chars_short);
BENCHMARK(BM_text_to_number_short);
BENCHMARK(BM_text_to_number_fullwidth);
BENCHMARK(BM_from_chars_long)->Arg(1000)->Arg(32767);
BENCHMARK(BM_text_to_number_long)->Arg(1000)->Arg(32767);
BENCHMARK_CAPTURE(BM_to_chars, field_values, field_values);
BENCHMARK_CAPTURE(BM_write_shortest_text, field_values, field_values);
BENCHMARK_CAPTURE(BM_write_format_round4, field_values, field_values);
BENCHMARK_CAPTURE(BM_shortest_text, field_values, field_values);
BENCHMARK_CAPTURE(BM_format_round4, field_values, field_values);
BENCHMARK_CAPTURE(BM_to_chars, full_range, doubles);
BENCHMARK_CAPTURE(BM_write_shortest_text, full_range, doubles);
BENCHMARK_CAPTURE(BM_write_format_round4, full_range, doubles);
BENCHMARK_CAPTURE(BM_shortest_text, full_range, doubles);
BENCHMARK_CAPTURE(BM_format_round4, full_range, doubles);
BENCHMARK_CAPTURE(BM_round_exact3, field_values, field_values);
BENCHMARK_CAPTURE(BM_round_exact3, full_range, doubles);
BENCHMARK_MAIN();

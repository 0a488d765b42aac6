// A whole press of peakcalc's button, driven through the real window: fields
// read, the power computed, the result written and the trace lines flushed.
#include "peakcalc/widget.h"
#include "press_main.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

struct PeakWindow
{
    Widget window;
    QLineEdit *field(const char *name) { return window.findChild<QLineEdit *>(name); }
    QPushButton *button() { return window.findChild<QPushButton *>("pushButton"); }

    PeakWindow()
    {
        window.show();
        field("pluse_width")->setText("3");
        field("repet_freq")->setText("7");
    }
};

void BM_press_average_to_peak(benchmark::State &state)
{
    PeakWindow w;
    for (auto _ : state) {
        state.PauseTiming();
        w.field("avg_power")->setText("1");
        w.field("peak_power")->clear();
        state.ResumeTiming();
        QTest::mouseClick(w.button(), Qt::LeftButton);
    }
}

void BM_press_peak_to_average(benchmark::State &state)
{
    PeakWindow w;
    for (auto _ : state) {
        state.PauseTiming();
        w.field("avg_power")->clear();
        w.field("peak_power")->setText("47.619");
        state.ResumeTiming();
        QTest::mouseClick(w.button(), Qt::LeftButton);
    }
}

} // namespace

BENCHMARK(BM_press_average_to_peak)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_press_peak_to_average)->Unit(benchmark::kMicrosecond);
PRESS_BENCHMARK_MAIN(Q_INIT_RESOURCE(source_rc))

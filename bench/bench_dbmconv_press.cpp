// A whole press of dbmconv's convert keys, driven through the real window:
// field read, converted, the result written and the trace line flushed.
#include "dbmconv/widget.h"
#include "press_main.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

struct MeterWindow
{
    Widget window;
    QLineEdit *field(const char *name) { return window.findChild<QLineEdit *>(name); }
    QPushButton *key(const char *name) { return window.findChild<QPushButton *>(name); }

    MeterWindow() { window.show(); }
};

void BM_press_dbm_to_mw(benchmark::State &state)
{
    MeterWindow w;
    w.field("dbmDisplay")->setText("12.34");
    for (auto _ : state)
        QTest::mouseClick(w.key("dbmtomw"), Qt::LeftButton);
}

void BM_press_mw_to_dbm(benchmark::State &state)
{
    MeterWindow w;
    w.field("mwDisplay")->setText("0.5");
    for (auto _ : state)
        QTest::mouseClick(w.key("mwtodbm"), Qt::LeftButton);
}

} // namespace

BENCHMARK(BM_press_dbm_to_mw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_press_mw_to_dbm)->Unit(benchmark::kMicrosecond);
PRESS_BENCHMARK_MAIN(Q_INIT_RESOURCE(source_rc))

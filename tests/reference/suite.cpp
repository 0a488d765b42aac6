/*
 * Reports the seed and case count once, empties the mismatch record before each test function or
 * data row, and fails it afterwards if any mismatch was added.
 */
#include "reference/suite.h"

#include <QTest>

namespace cases {

void Suite::initTestCase()
{
    qInfo("REFERENCE_SEED=%llu, %d cases per routine", qulonglong(Source::seed()), per_routine());
}

void Suite::init()
{
    m_mismatches = {};
}

void Suite::cleanup()
{
    QVERIFY2(m_mismatches.count() == 0, qPrintable(m_mismatches.summary()));
}

} // namespace cases

#pragma once

#include "reference/case_source.h"

#include <QObject>

namespace cases {

// What every generated-case suite does around its test functions: states the
// seed and the number of cases at the start, so that any run can be
// replayed, and fails each test function that got a case wrong, with the
// count and the seed, once it has run all its cases.
class Suite : public QObject
{
    Q_OBJECT

protected:
    Mismatches m_mismatches; // of the test function running now

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
};

} // namespace cases

#pragma once

#include <QTest>

#include <tuple>

namespace testsupport {

// One column of a data table: its name and the field of the row that fills it.
template<typename Row, typename T>
struct Column
{
    const char *name;
    T Row::*field;
};

template<typename Row, typename T>
constexpr Column<Row, T> column(const char *name, T Row::*field)
{
    return {name, field};
}

// The columns of a _data() table, each filled from one field of a row
// struct, so a row names its values where it is written:
//     PressColumns.add_row("10 ns, 20 kHz", {.width = u"10"_s, .freq = u"20"_s});
// The test function fetches them by name as usual: QFETCH(QString, width).
// Each column is declared once here, so names, types and order cannot drift
// apart between the table and its rows.
template<typename Row, typename... T>
class Columns
{
public:
    constexpr explicit Columns(Column<Row, T>... columns) : m_columns(columns...) { }

    // Declares the columns; the first call of a _data() function.
    void add() const
    {
        std::apply([](const Column<Row, T> &...c) { (QTest::addColumn<T>(c.name), ...); },
                   m_columns);
    }

    void add_row(const char *name, const Row &row) const
    {
        QTestData &data = QTest::newRow(name);
        std::apply([&](const Column<Row, T> &...c) { ((data << row.*c.field), ...); }, m_columns);
    }

private:
    std::tuple<Column<Row, T>...> m_columns;
};

} // namespace testsupport

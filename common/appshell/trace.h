#pragma once

#include <QStringView>

namespace appshell {

// Writes one trace line to standard output and flushes it, so a log or a
// pipe sees each press at once. A closed or missing output is ignored.
void trace_line(QStringView text);

// Writes one diagnostic line to the error stream, flushed.
void diagnostic_line(QStringView text);

// Makes writing to a pipe whose reader has gone an ignored error instead of
// a signal that ends the process. Call once at start-up.
void survive_closed_output();

} // namespace appshell

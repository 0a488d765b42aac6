#pragma once

#include <QStringView>

namespace streams {

// Writes one trace line to standard output and flushes it, so a log or a
// pipe sees each press at once. A closed or missing output is ignored.
void trace_line(QStringView text);

// Writes one diagnostic line to the error stream, flushed.
void diagnostic_line(QStringView text);

// Makes the standard streams safe to write to whatever the launcher left
// them as: a descriptor 0, 1 or 2 that was closed is opened onto the null
// device, so that nothing else (the display connection, say) can take its
// number and receive trace lines; and writing to a pipe whose reader has
// gone becomes an ignored error instead of a signal that ends the process.
// Called before anything opens a descriptor; Application does so.
void prepare_standard_streams();

} // namespace streams

#include "appshell/trace.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdio>

namespace appshell {
namespace {

void write_line(std::FILE *stream, QStringView text)
{
    QByteArray bytes = text.toUtf8();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
    std::clearerr(stream); // a failed write must not poison the next one
}

} // namespace

void trace_line(QStringView text)
{
    write_line(stdout, text);
}

void diagnostic_line(QStringView text)
{
    write_line(stderr, text);
}

void survive_closed_output()
{
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

} // namespace appshell

#include "streams/trace.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace streams {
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

void prepare_standard_streams()
{
#ifdef Q_OS_UNIX
    // open() takes the lowest free number, so filling 0, 1, 2 in order puts
    // each null device exactly where a closed stream was.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
#endif
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

} // namespace streams

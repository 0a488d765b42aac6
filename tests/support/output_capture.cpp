#include "support/output_capture.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <unistd.h>

#include <utility>

namespace {

QList<QPair<QtMsgType, QString>> heldMessages;

void hold_message(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    heldMessages.append({type, message});
}

} // namespace

OutputCapture::OutputCapture(std::FILE *stream) : m_stream(stream)
{
    std::fflush(m_stream); // earlier output stays where it belongs
    if (m_stream == stdout) {
        m_previousHandler = qInstallMessageHandler(hold_message);
        m_holdingMessages = true;
    }
    m_file = std::tmpfile();
    m_saved = ::dup(::fileno(m_stream));
    if (m_file && m_saved >= 0)
        ::dup2(::fileno(m_file), ::fileno(m_stream));
}

OutputCapture::~OutputCapture()
{
    finish();
}

QString OutputCapture::finish()
{
    if (m_saved < 0)
        return {};
    std::fflush(m_stream);
    ::dup2(m_saved, ::fileno(m_stream));
    ::close(m_saved);
    m_saved = -1;

    QByteArray bytes;
    if (m_file) {
        std::rewind(m_file);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            bytes.append(buffer, qsizetype(n));
        std::fclose(m_file);
        m_file = nullptr;
    }

    if (m_holdingMessages) {
        qInstallMessageHandler(m_previousHandler);
        m_holdingMessages = false;
        const auto held = std::exchange(heldMessages, {});
        for (const auto &[type, message] : held)
            qt_message_output(type, QMessageLogContext(), message);
    }
    return QString::fromUtf8(bytes);
}

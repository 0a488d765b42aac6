#pragma once

#include <QList>
#include <QString>
#include <QtMessageHandler>

#include <cstdio>

// Collects everything the process writes to stdout or stderr, at the file
// descriptor level, from construction until finish(). Goes through a file,
// not a pipe, so a long write can never block the test. Qt Test logs Qt's
// own warnings to stdout; while stdout is captured they are held back and
// logged after finish(), so they neither pollute nor vanish.
class OutputCapture
{
public:
    explicit OutputCapture(std::FILE *stream);
    ~OutputCapture();
    OutputCapture(const OutputCapture &) = delete;
    OutputCapture &operator=(const OutputCapture &) = delete;

    // Puts the stream back and gives what was written meanwhile, as UTF-8.
    QString finish();

private:
    std::FILE *m_stream;
    std::FILE *m_file = nullptr;
    int m_saved = -1;
    bool m_holdingMessages = false;
    QtMessageHandler m_previousHandler = nullptr;
};

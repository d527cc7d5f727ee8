/*
 * Writes each event as one flushed line on a stream, prefixed by a time stamp or, in the journal,
 * by a priority; TLoggedMessages turns device-layer messages into warning lines and answers them
 * with no one present.
 */
#include "recorder/RecorderLog.h"

#include "platform/DateTime.h"

#include <QByteArray>
#include <QRegularExpression>
#include <sys/stat.h>

TRecorderLog::TRecorderLog(std::FILE* out) : out_(out), journal_(IsJournal(out)) {}

// JOURNAL_STREAM holds "device:inode" in decimal; the stream counts as the journal only when both
// numbers parse and match what fstat reports for out.
bool TRecorderLog::IsJournal(std::FILE* out)
{
    const QByteArray stream = qgetenv("JOURNAL_STREAM");
    const int colon = stream.indexOf(':');
    struct stat st {};
    if (colon < 0 || ::fstat(fileno(out), &st) != 0)
        return false;
    bool devOk = false;
    bool inoOk = false;
    const qulonglong dev = stream.left(colon).toULongLong(&devOk);
    const qulonglong ino = stream.mid(colon + 1).toULongLong(&inoOk);
    return devOk && inoOk && dev == qulonglong(st.st_dev) && ino == qulonglong(st.st_ino);
}

void TRecorderLog::Info(const QString& text) { Write(text, false); }

void TRecorderLog::Warning(const QString& text) { Write(text, true); }

void TRecorderLog::Write(const QString& text, bool warning)
{
    QByteArray line;
    // <4> and <6> are the syslog warning and info priorities that the journal reads from the start
    // of a line.
    if (journal_)
        line = warning ? "<4>" : "<6>";
    else
        line = FormatDateTime(QStringLiteral("yyyy-MM-dd hh:mm:ss "), Now()).toUtf8();
    line += OneLine(text).toUtf8();
    line += '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), out_);
    // Flushed per line so that each event reaches a file or pipe at once.
    std::fflush(out_);
}

QString OneLine(const QString& text)
{
    // A break together with the blanks around it becomes one space: "a \r\n  b" gives "a b".
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    QString line = text;
    return line.replace(breaks, QStringLiteral(" ")).trimmed();
}

TLoggedMessages::TLoggedMessages(TRecorderLog& log) : log_(log) { SetMessageResponder(this); }

TLoggedMessages::~TLoggedMessages() { SetMessageResponder(nullptr); }

MsgResult TLoggedMessages::Answer(const ShownMessage& message)
{
    log_.Warning(QStringLiteral("сообщение: ") + message.text);
    switch (message.buttons) {
    case MsgButtons::OK:
        return MsgResult::OK;
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel:
        return MsgResult::Cancel;
    case MsgButtons::YesNo:
        return MsgResult::No;
    }
    // Reached only for a buttons value outside the four cases above.
    return MsgResult::Cancel;
}

QString TLoggedMessages::AnswerFile(const ShownMessage&) { return QString(); }

bool TLoggedMessages::AnswerColor(const ShownMessage&, QColor&) { return false; }

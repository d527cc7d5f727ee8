#pragma once
// The recorder's output: one line per event on standard output. On a
// terminal or in a file each line starts with the local date and time; in
// the systemd journal, which stamps lines itself, a warning carries the
// journal's priority prefix instead.
#include "platform/Messages.h"

#include <QString>
#include <cstdio>

class TRecorderLog {
public:
    explicit TRecorderLog(std::FILE* out = stdout);

    void Info(const QString& text);
    void Warning(const QString& text);

    // Whether `out` is the stream systemd connected to the journal
    // (JOURNAL_STREAM names its device and inode).
    static bool IsJournal(std::FILE* out);

private:
    void Write(const QString& text, bool warning);

    std::FILE* out_;
    bool journal_;
};

// Messages of the device layer (an unsupported type, a refused command)
// become warning lines: nobody is there to answer a box. Every question gets
// the answer of a box closed without a choice (Cancel, No), every file or
// colour dialog is cancelled. Installs itself; the destructor removes it.
class TLoggedMessages : public MessageResponder {
public:
    explicit TLoggedMessages(TRecorderLog& log);
    ~TLoggedMessages() override;

    MsgResult Answer(const ShownMessage& message) override;
    QString AnswerFile(const ShownMessage& message) override;
    bool AnswerColor(const ShownMessage& message, QColor& color) override;

private:
    TRecorderLog& log_;
};

// A message's text on one line: its line breaks become blanks.
QString OneLine(const QString& text);

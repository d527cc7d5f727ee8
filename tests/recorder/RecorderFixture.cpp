/*
 * Sets up a recorder's program folder and reads the archive files it writes back for the tests to
 * judge. PrepareRecorderFolder copies the four description files and writes a ProgSet.ini with
 * short pauses. ArchiveFiles finds the .prv recordings. ReadWholeRecording and
 * ChannelAndValueTexts parse a file with TArhFile first, because RecordLines takes the header's
 * length from the parsed graph-line count before it looks at the raw records. ToldRecords searches
 * the recorder's output rather than any file.
 */
#include "RecorderFixture.h"

#include "archive/ArhFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

void PrepareRecorderFolder(const TempExeDir& exe, const QByteArray& more)
{
    for (const char* file : {"ini/Piro21.pir", "ini/Piro32.pir", "ini/Piro45.pir", "ini/PiroU.pir"})
        exe.CopyData(QString::fromLatin1(file));
    // `more` is appended right after the [Recorder] keys, so bare keys in it land in [Recorder],
    // and a section header in it starts a new section.
    exe.WriteFile(QStringLiteral("ini/ProgSet.ini"),
                  "[Ports]\r\nScanWait=300\r\n"
                  "[Recorder]\r\nSilenceMs=1000\r\nRetryMinMs=200\r\nRetryMaxMs=800\r\nStatusSeconds=0\r\n" + more);
}

QStringList ArchiveFiles(const QString& root)
{
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.prv")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // QDirIterator gives no fixed order; sorting lets callers rely on first() and on positions.
    files.sort();
    return files;
}

namespace {
QList<QByteArray> RecordLines(const QString& path, const TArh& arh)
{
    QFile raw(path);
    if (!raw.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = raw.readAll().split('\n');
    // After the last CR LF comes nothing, or what is left of a cut record.
    lines.removeLast();
    // The header is two lines plus two per graph line: with LinesCount 2, six lines are skipped.
    return lines.mid(2 + 2 * arh.GMode.LinesCount);
}
}  // namespace

TArh ReadWholeRecording(const QString& path)
{
    // A record is an index, a time with twelve decimals and a signed value with five decimals,
    // then the CR left behind by splitting on LF.
    static const QRegularExpression record(QStringLiteral("^ *\\d+ +\\d\\.\\d{12} +-?\\d+\\.\\d{5}\\r$"));
    TArh arh;
    TArhFile file;
    EXPECT_NO_THROW(file.ReadFile(path, arh)) << path.toStdString();
    QFile raw(path);
    EXPECT_TRUE(raw.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_TRUE(raw.readAll().endsWith("\r\n")) << path.toStdString() << " ends inside a line";
    const QList<QByteArray> lines = RecordLines(path, arh);
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(record.match(QString::fromLatin1(lines[i])).hasMatch())
            << path.toStdString() << " record " << i + 1 << ": " << lines[i].toStdString();
    // An equal count shows that the parser dropped or added no record.
    EXPECT_EQ(qsizetype(arh.Points.size()), lines.size()) << path.toStdString();
    return arh;
}

QStringList ChannelAndValueTexts(const QString& path)
{
    TArh arh;
    TArhFile file;
    EXPECT_NO_THROW(file.ReadFile(path, arh)) << path.toStdString();
    QStringList texts;
    for (const QByteArray& line : RecordLines(path, arh))
        texts << QString::fromLatin1(line.left(5) + line.mid(21));
    return texts;
}

int ToldRecords(const RecorderProcess& rec, const QString& file)
{
    // The first matching line wins. The trailing space requires text after the count.
    static const QRegularExpression told(QStringLiteral("файл закрыт: (.*), записей (\\d+) "));
    for (const QString& line : rec.Lines()) {
        const QRegularExpressionMatch m = told.match(line);
        if (m.hasMatch() && m.captured(1).endsWith(file))
            return m.captured(2).toInt();
    }
    return -1;
}

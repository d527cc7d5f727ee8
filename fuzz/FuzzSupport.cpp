#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

void FuzzApplication()
{
    // Never destroyed: the program's code may still hold Qt objects when
    // the process ends.
    static QGuiApplication* app = nullptr;
    if (app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
}

QString ScratchDir()
{
    // Files are written and synchronised for every input: in memory where
    // the system offers a memory file system, so the disk is spared.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/caloriva-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/caloriva-fuzz-XXXXXX"));
    return dir.path();
}

void WriteScratchFile(const QString& fileName, const QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        FuzzFail("the scratch file can be written", fileName, __FILE__, __LINE__);
}

QByteArray ReadScratchFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

void FuzzFail(const char* invariant, const QString& detail, const char* file, int line)
{
    std::fprintf(stderr, "\nBROKEN INVARIANT at %s:%d: %s\n%s\n", file, line, invariant,
                 detail.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

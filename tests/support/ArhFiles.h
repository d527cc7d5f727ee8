#pragma once
// Archive files for tests, written by the program's own archive file object:
// in the recording form (as a measurement writes them) or in the save form
// (as the graph's "Сохранить" writes them). Header-only: the test links the
// archive library.
#include "QtPrinters.h"
#include "archive/ArhFile.h"
#include "platform/Cp1251.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

inline TGraphMode ArhMode(const QString& title, const QStringList& lines, const QStringList& dims)
{
    TGraphMode mode;
    mode.Title = title;
    mode.LinesCount = int(lines.size());
    mode.Lines = lines;
    mode.Dims = dims;
    return mode;
}

inline void WriteRecordedArh(const QString& path, const TGraphMode& mode, const std::vector<TArhLine>& points)
{
    QDir().mkpath(QFileInfo(path).path());
    TArhFile file;
    ASSERT_TRUE(file.Open(path));
    file.WriteHead(mode);
    for (const TArhLine& p : points)
        file.AddLine(p);
    file.Close();
}

inline void WriteSavedArh(const QString& path, const TGraphMode& mode, const std::vector<TArhLine>& points)
{
    QDir().mkpath(QFileInfo(path).path());
    TArh arh;
    arh.GMode = mode;
    arh.Points = points;
    TArhFile file;
    file.SaveFile(path, arh);
}

// The value texts of a file's records, as its lines hold them: the third
// number of each line after the header (`headLines` lines).
inline QStringList ArhValueTexts(const QString& path, int headLines)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QStringList values;
    for (qsizetype i = headLines; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() >= 3)
            values << QString::fromLatin1(fields[2]);
    }
    return values;
}

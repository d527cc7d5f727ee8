#pragma once
// A test's program folder for caloriva-rec with the shipped description
// files and settings that keep its pauses short, and what a test needs to
// judge its recordings.
#include "RecorderProcess.h"

#include "archive/ArhTypes.h"
#include "support/EventLoop.h"
#include "support/Pyrosim.h"
#include "support/TempExeDir.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The description files, and ini/ProgSet.ini with [Ports] and [Recorder]
// keeping every pause short, then `more`.
void PrepareRecorderFolder(const TempExeDir& exe, const QByteArray& more = {});

// The archive files under `root`, relative to it, in name order.
QStringList ArchiveFiles(const QString& root);

// Reads a recording back and checks that it is whole: a header, then only
// complete records in the recording form, each ended by CR LF.
TArh ReadWholeRecording(const QString& path);

// The record lines of a recording without their time field: channel and
// value as the file holds them.
QStringList ChannelAndValueTexts(const QString& path);

// The record count the recorder told when it closed a file whose name ends
// with `file`; -1 when it told none.
int ToldRecords(const RecorderProcess& rec, const QString& file);

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override { PrepareRecorderFolder(exe); }

    QString Archive() const { return exe.File(QStringLiteral("Arhiv")); }
    QStringList Recordings() const { return ArchiveFiles(Archive()); }

    TempExeDir exe;
    RecorderProcess rec{exe};
};

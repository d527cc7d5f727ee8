// caloriva-rec on a disk that fills up: recording stops with the file
// whole, says so, and goes on in a new file once writing works again.
#include "RecorderFixture.h"

#include "support/SmallDisk.h"

#include <csignal>

namespace {

const QString kStopped = QStringLiteral("Запись измерения остановлена, измерение продолжается.");

TEST_F(RecorderTest, FullDiskPausesRecordingUntilWritingWorksAgain)
{
    // The recorder is started from this thread and so shares the disk: the
    // small tmpfs, or else the file size limit, which it inherits (then each
    // new file may grow to the limit again).
    const QString archive = exe.File(QStringLiteral("disk"));
    SmallDisk disk(archive, 256 * 1024);
    disk.LeaveFree(12 * 1024);
    Pyrosim sim(QStringLiteral("Piro45"), 200);
    rec.Start({"--port", "Com1=" + sim.DevicePath(), "--archive", archive});
    ASSERT_TRUE(rec.WaitForLine(kStopped, 1, 20000)) << rec.Output();
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись возобновится через"))) << rec.Output();
    const int stops = rec.CountLines(kStopped);

    if (disk.Mounted()) {
        // Still full: no new file is tried, and the pause grows.
        ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись возобновится через 0.4 с"), 1, 10000)) << rec.Output();
        EXPECT_EQ(rec.CountLines(QStringLiteral("запись в файл")), 1) << rec.Output();
        disk.FreeAll();
    }
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"), 2, 15000)) << rec.Output();
    PumpUntil([] { return false; }, 1500);
    rec.Signal(SIGTERM);
    ASSERT_TRUE(rec.WaitForExit()) << rec.Output();
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Output();
    EXPECT_GE(rec.CountLines(kStopped), stops);

    // Every file is whole; the first holds what fitted, the last what came
    // once there was room again.
    const QStringList files = ArchiveFiles(archive);
    ASSERT_GE(files.size(), 2) << files.join(' ').toStdString() << rec.Output();
    EXPECT_TRUE(rec.Lines().contains(QStringLiteral("Нет места на диске для папки %1/%2. ")
                                         .arg(archive, files.first().section('/', 0, 0)) +
                                     kStopped + QStringLiteral(" Записанное до остановки сохранено в файле %1/%2.")
                                                    .arg(archive, files.first())))
        << rec.Output();
    for (const QString& file : files)
        EXPECT_FALSE(ReadWholeRecording(archive + "/" + file).Points.empty()) << file.toStdString();
}

}  // namespace

// caloriva-rec on a disk that fills up: recording stops with the file
// whole, says so, and goes on in a new file once writing works again. The
// disk is a small tmpfs mounted for the test; where the test may not mount
// one, a file size limit of the recorder's process makes writes fail as a
// full disk does.
#include "RecorderFixture.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <csignal>
#include <sys/mount.h>

namespace {

// A tmpfs of `kilobytes` under `dir`, unmounted again by the destructor.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& dir, int kilobytes) : dir_(dir)
    {
        QDir().mkpath(dir);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_).constData(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }

private:
    QString dir_;
    bool mounted_ = false;
};

// Fills the file system at `dir` until no more than `leave` bytes are free.
void Fill(const QString& file, qint64 leave)
{
    QFile filler(file);
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(1024, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
        const qint64 free = QStorageInfo(file).bytesAvailable();
        if (free <= leave)
            break;
    }
}

TEST_F(RecorderTest, FullDiskPausesRecordingUntilWritingWorksAgain)
{
    const QString archive = exe.File(QStringLiteral("disk"));
    SmallFileSystem disk(archive, 256);
    if (disk.Mounted())
        Fill(archive + "/filler", 12 * 1024);
    else
        rec.SetFileSizeLimit(12 * 1024);   // each file may grow to 12 KiB: a new one works again
    Pyrosim sim(QStringLiteral("Piro45"), 200);
    rec.Start({"--port", "Com1=" + sim.DevicePath(), "--archive", archive});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись остановлена: "), 1, 20000)) << rec.Output();
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись возобновится через"))) << rec.Output();
    const int stops = rec.CountLines(QStringLiteral("запись остановлена: "));
    const QStringList whileFull = ArchiveFiles(archive);

    if (disk.Mounted()) {
        // Still full: the attempts fail and the pause grows.
        ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись возобновится через 0.4 с"), 1, 10000)) << rec.Output();
        ASSERT_TRUE(QFile::remove(archive + "/filler"));
    }
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"), 2, 15000)) << rec.Output();
    PumpUntil([] { return false; }, 1500);
    rec.Signal(SIGTERM);
    ASSERT_TRUE(rec.WaitForExit()) << rec.Output();
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Output();
    EXPECT_GE(rec.CountLines(QStringLiteral("запись остановлена: ")), stops);

    // Every file is whole; the first holds what fitted, the last what came
    // once there was room again.
    const QStringList files = ArchiveFiles(archive);
    ASSERT_GE(files.size(), 2) << files.join(' ').toStdString() << rec.Output();
    EXPECT_FALSE(ReadWholeRecording(archive + "/" + files.first()).Points.empty());
    EXPECT_FALSE(ReadWholeRecording(archive + "/" + files.last()).Points.empty());
    for (const QString& file : files)
        ReadWholeRecording(archive + "/" + file);
    EXPECT_FALSE(whileFull.isEmpty());
}

}  // namespace

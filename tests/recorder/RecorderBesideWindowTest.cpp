// caloriva-rec beside the main window: both record the same stream alike,
// and neither takes a port the other holds; the second one to come hears
// that the port is busy.
#include "RecorderFixture.h"

#include "tests/app/MainWindowFixture.h"

#include <csignal>

namespace {

class RecorderBesideWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        PrepareRecorderFolder(recorderExe);
    }

    void StopRecorder()
    {
        rec.Signal(SIGTERM);
        ASSERT_TRUE(rec.WaitForExit()) << rec.Output();
        EXPECT_EQ(rec.ExitCode(), 0) << rec.Output();
    }

    TempExeDir recorderExe;
    RecorderProcess rec{recorderExe};
};

// The same position of the same stream in two recordings that may differ
// by a first frame: one that came with the start command's answer.
int Offset(const QStringList& a, const QStringList& b)
{
    for (int k = 0; k < 3; ++k) {
        if (!a.isEmpty() && b.indexOf(a.first()) == k)
            return k;
        if (!b.isEmpty() && a.indexOf(b.first()) == k)
            return -k;
    }
    return 99;
}

TEST_F(RecorderBesideWindow, RecordsWhatTheWindowRecordsOfTheSameStream)
{
    // Two instruments of one kind that stream nothing until started send
    // the same stream from their start on.
    const auto startedByCommand = [](pyrosim::InstrumentState& s) {
        s.streaming = false;
        s.activeGraphMode = 1;
    };
    SimOn(1, QStringLiteral("Piro45"), startedByCommand, 100);
    StartAndScan();
    ASSERT_TRUE(main->cpDRV.Connected());
    AutoSave = true;
    main->actStartExecute();
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 60; }));
    main->actStopExecute();
    const QStringList windowFiles = ArchiveFiles(exe.File(QStringLiteral("Arhiv")));
    ASSERT_EQ(windowFiles.size(), 1);
    const QString windowFile = exe.File("Arhiv/" + windowFiles.first());

    Pyrosim second(QStringLiteral("Piro45"), 100);
    second.ChangeState(startedByCommand);
    rec.Start({"--port", "Com1=" + second.DevicePath()});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"))) << rec.Output();
    ASSERT_TRUE(PumpUntil([&second] { return second.Instrument().FramesSent() >= 150; }, 5000));
    StopRecorder();
    const QStringList recorderFiles = ArchiveFiles(recorderExe.File(QStringLiteral("Arhiv")));
    ASSERT_EQ(recorderFiles.size(), 1);
    const QString recorderFile = recorderExe.File("Arhiv/" + recorderFiles.first());

    // The same header byte for byte, the same records in the same form.
    const TArh byWindow = ReadWholeRecording(windowFile);
    const TArh byRecorder = ReadWholeRecording(recorderFile);
    QFile w(windowFile);
    QFile r(recorderFile);
    ASSERT_TRUE(w.open(QIODevice::ReadOnly) && r.open(QIODevice::ReadOnly));
    const QList<QByteArray> windowLines = w.readAll().split('\n');
    const QList<QByteArray> recorderLines = r.readAll().split('\n');
    EXPECT_EQ(windowLines.mid(0, 6), recorderLines.mid(0, 6));
    EXPECT_EQ(byWindow.GMode.LinesCount, 2);

    const QStringList a = ChannelAndValueTexts(windowFile);
    const QStringList b = ChannelAndValueTexts(recorderFile);
    const int offset = Offset(a, b);
    ASSERT_LT(std::abs(offset), 3) << "no common start";
    const QStringList fromA = a.mid(std::max(0, -offset));
    const QStringList fromB = b.mid(std::max(0, offset));
    const int common = int(std::min(fromA.size(), fromB.size()));
    EXPECT_GE(common, 100);
    EXPECT_EQ(fromA.mid(0, common), fromB.mid(0, common));
}

TEST_F(RecorderBesideWindow, WindowHearsThePortIsBusyWhileTheRecorderHasIt)
{
    Pyrosim& sim = SimOn(1, QStringLiteral("Piro45"), {}, 50);
    // The recorder comes to the device under another name, as udev names it.
    const QString link = recorderExe.File(QStringLiteral("usb-Caloriva_Pyrosim_0042-if00-port0"));
    ASSERT_TRUE(QFile::link(sim.DevicePath(), link));
    rec.Start({"--port", "Com1=" + link});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"))) << rec.Output();

    StartAndScan();
    EXPECT_FALSE(main->cpDRV.Connected());
    ASSERT_EQ(messages.shown.size(), 1u) << ShownText();
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Порт Com1 (%1) занят другой программой.\r\nЗакройте программу, которая работает с портом, "
                             "и повторите поиск прибора.")
                  .arg(sim.DevicePath()));
    // The recorder went on undisturbed.
    EXPECT_EQ(sim.Log(), (QStringList{"1", "10", "73 01"}));

    StopRecorder();
    main->actComExecute(1);
    EXPECT_TRUE(main->cpDRV.Connected());
}

TEST_F(RecorderBesideWindow, RecorderHearsThePortIsBusyWhileTheWindowHasIt)
{
    Pyrosim& sim = SimOn(1, QStringLiteral("Piro45"), {}, 50);
    StartAndScan();
    ASSERT_TRUE(main->cpDRV.Connected());
    const QString link = recorderExe.File(QStringLiteral("usb-Caloriva_Pyrosim_0042-if00-port0"));
    ASSERT_TRUE(QFile::link(sim.DevicePath(), link));

    rec.Start({"--port", "Com1=" + link});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("Порт Com1 (%1) занят другой программой. Закройте программу, которая "
                                               "работает с портом, и повторите поиск прибора.")
                                    .arg(link)))
        << rec.Output();
    // Told once, however often the recorder looks again.
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("следующий поиск через 0.4 с"))) << rec.Output();
    EXPECT_EQ(rec.CountLines(QStringLiteral("занят другой программой")), 1) << rec.Output();

    main->Disconnect();
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"))) << rec.Output();
    StopRecorder();
    EXPECT_EQ(sim.Log().mid(sim.Log().lastIndexOf(QStringLiteral("1"))),
              (QStringList{"1", "10", "73 01", "73 00"}));
}

}  // namespace

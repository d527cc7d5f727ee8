// Recording faults as the user meets them in the main window: a disk that
// fills up during a recording or is full at its start, a stop the
// instrument refuses while its error box waits, and a day folder of a
// shared archive that another user of the group made.
#include "RecordingFixture.h"

#include "app/ProgSetForm.h"
#include "support/SharedArchive.h"
#include "support/SmallDisk.h"
#include "vendrix/Vendrix.h"

#include <QCheckBox>
#include <optional>
#include <sys/stat.h>

namespace {

const QString kStopped = QStringLiteral(". Запись измерения остановлена, измерение продолжается. ");

// Answers every message as the fixture's responder does, once `whileShown`
// has run: what the window does while the user reads the box.
class WaitingUser : public MessageResponder {
public:
    WaitingUser(ScriptedResponder& next, std::function<void()> whileShown)
        : next_(next)
        , whileShown_(std::move(whileShown))
    {
        SetMessageResponder(this);
    }
    ~WaitingUser() override { SetMessageResponder(&next_); }

    MsgResult Answer(const ShownMessage& message) override
    {
        whileShown_();
        return next_.Answer(message);
    }
    QString AnswerFile(const ShownMessage& message) override { return next_.AnswerFile(message); }
    bool AnswerColor(const ShownMessage& message, QColor& color) override { return next_.AnswerColor(message, color); }

private:
    ScriptedResponder& next_;
    std::function<void()> whileShown_;
};

// The recorded values are the first of the graphed ones, and there are some.
void ExpectRecordedPrefix(const std::vector<double>& recorded, const std::vector<double>& graphed)
{
    ASSERT_FALSE(recorded.empty());
    ASSERT_LE(recorded.size(), graphed.size());
    for (std::size_t i = 0; i < recorded.size(); ++i)
        EXPECT_NEAR(recorded[i], graphed[i], 1e-9) << "point " << i;
}

class RecordingFaults : public Recording {
protected:
    void SetUp() override
    {
        Recording::SetUp();
        exe.WriteFile(QStringLiteral("ini/ProgSet.ini"), "[Ports]\r\nScanWait=300\r\n[Main]\r\nAutoSave=1\r\n");
    }

    // The one message the user gets when the disk is full.
    QString DiskFullText(const QString& rest) const
    {
        return "Нет места на диске для папки " + exe.File(kDayFolder) + kStopped + rest;
    }
};

TEST_F(RecordingFaults, FullDiskStopsTheRecordingAtOnceAndTheNextStartRecordsAgain)
{
    SmallDisk disk(exe.File(QStringLiteral("Arhiv")));
    disk.LeaveFree(8192);
    StartRecording(0);
    ASSERT_TRUE(IsMeasuring);
    ASSERT_TRUE(PumpUntil([this] { return !messages.shown.empty(); }, 10000)) << "the full disk went unsaid";
    const std::vector<double> graphed = LineValues(1);
    EXPECT_EQ(Shown(), QStringList{DiskFullText("Записанное до остановки сохранено в файле " + exe.File(kRecording) + ".")});
    EXPECT_EQ(messages.shown[0].type, DlgType::Error);

    // The file ended with its last whole record and is closed; the
    // measurement goes on without it.
    EXPECT_TRUE(IsMeasuring);
    EXPECT_FALSE(Pirometr()->ArhFile->Opened());
    EXPECT_FALSE(OpenInThisProcess(exe.File(kRecording)));
    const QByteArray bytes = exe.ReadFile(kRecording);
    EXPECT_TRUE(bytes.endsWith("\r\n")) << bytes.right(40).toStdString();
    const TArh arh = ReadRecording();
    EXPECT_EQ(arh.IncompleteLine, 0);
    ExpectRecordedPrefix(Recorded(arh, 1), graphed);
    ASSERT_TRUE(PumpUntil([&] { return LineCount(1) >= int(graphed.size()) + 20; }));
    EXPECT_EQ(exe.ReadFile(kRecording), bytes);

    // Recording is still on, and the settings dialog says so.
    const bool recordingOn = AutoSave;
    EXPECT_TRUE(recordingOn);
    {
        TProgSetForm form(main);
        EXPECT_EQ(form.cbAutoSave->isChecked(), recordingOn);
    }
    main->actStopExecute();
    EXPECT_EQ(messages.shown.size(), 1u) << ShownText();

    // With space again the next measurement is recorded whole.
    disk.FreeAll();
    main->actClearExecute();
    main->actStartExecute();
    ASSERT_TRUE(IsMeasuring);
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 10; }));
    main->actStopExecute();
    ExpectSameValues(Recorded(ReadRecording(kDayFolder + QStringLiteral("/14.05.33_2.prv")), 1), LineValues(1));
    EXPECT_EQ(messages.shown.size(), 1u) << ShownText();
}

TEST_F(RecordingFaults, DiskFullAtTheStartLeavesNoFileAndSaysSo)
{
    SmallDisk disk(exe.File(QStringLiteral("Arhiv")));
    disk.LeaveFree(0);
    StartRecording(0);
    ASSERT_TRUE(IsMeasuring);
    ASSERT_TRUE(PumpUntil([this] { return !messages.shown.empty(); }, 10000)) << "the full disk went unsaid";
    EXPECT_EQ(Shown(), QStringList{DiskFullText("Файл " + exe.File(kRecording) + " не сохранён: в нём не было ни одной записи.")});
    EXPECT_EQ(DayFiles(), QStringList());
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 10; }));
    main->actStopExecute();
    EXPECT_EQ(DayFiles(), QStringList());
    EXPECT_EQ(messages.shown.size(), 1u) << ShownText();
}

TEST_F(RecordingFaults, ARefusedStopIsShownOnceTheMeasurementHasEnded)
{
    Pyrosim& sim = StartRecording(0);
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 10; }));
    sim.SetFaults(Pyrosim::Refusing({73}));
    bool measuringAtTheBox = true;
    bool openAtTheBox = true;
    QByteArray fileAtTheBox;
    QByteArray fileAfterReading;
    int linesAtTheBox = -1;
    int linesAfterReading = -1;
    {
        // The user takes longer to read the box than a flush of the recording.
        const WaitingUser user(messages, [&] {
            measuringAtTheBox = IsMeasuring;
            openAtTheBox = OpenInThisProcess(exe.File(kRecording));
            fileAtTheBox = exe.ReadFile(kRecording);
            linesAtTheBox = LineCount(1);
            PumpUntil([] { return false; }, 1500);
            fileAfterReading = exe.ReadFile(kRecording);
            linesAfterReading = LineCount(1);
        });
        main->actStopExecute();
    }
    EXPECT_EQ(Shown(), QStringList{vendrix::ErrorText(vendrix::ErrNotSupported)});
    EXPECT_FALSE(measuringAtTheBox);
    EXPECT_FALSE(openAtTheBox);
    EXPECT_EQ(fileAfterReading, fileAtTheBox);
    EXPECT_EQ(linesAfterReading, linesAtTheBox);
    ExpectSameValues(Recorded(ReadRecording(), 1), LineValues(1));
}

// The day folder that the first user of the day makes in the shared archive
// takes the group's right to write, so a second user's recording goes in.
TEST_F(RecordingFaults, ASecondUserOfTheGroupRecordsIntoTheDayTheFirstMade)
{
    if (!AnotherUser::Possible())
        GTEST_SKIP() << "only the superuser can act as a second user";
    const ScopedUmask umask(022);
    ASSERT_EQ(::chmod(QFile::encodeName(exe.Path()).constData(), 0755), 0);
    ShareWithGroup(exe.File(QStringLiteral("Arhiv")));

    StartRecording(0);
    ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 5; }));
    main->actStopExecute();
    const TFileMode day = FileModeOf(exe.File(kDayFolder));
    EXPECT_EQ(day.Group, ArchiveGroup());
    EXPECT_EQ(day.Mode & (S_IRWXG | S_ISGID), mode_t(S_IRWXG | S_ISGID)) << std::oct << day.Mode;
    const TFileMode first = FileModeOf(exe.File(kRecording));
    EXPECT_EQ(first.Group, ArchiveGroup());
    EXPECT_EQ(first.Mode & S_IWGRP, mode_t(S_IWGRP)) << std::oct << first.Mode;

    std::vector<double> graphed;
    {
        const AnotherUser second;
        main->actClearExecute();
        main->actStartExecute();
        ASSERT_TRUE(IsMeasuring);
        ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 5; }));
        main->actStopExecute();
        graphed = LineValues(1);
    }
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
    const QString secondFile = kDayFolder + QStringLiteral("/14.05.33_2.prv");
    ASSERT_EQ(DayFiles(), (QStringList{QStringLiteral("14.05.33.prv"), QStringLiteral("14.05.33_2.prv")}));
    EXPECT_EQ(FileModeOf(exe.File(secondFile)).Owner, AnotherUser::kUid);
    ExpectSameValues(Recorded(ReadRecording(secondFile), 1), graphed);
}

// A recording that cannot be opened is told at every start, with the file
// and why, and the measurement runs without it.
TEST_F(RecordingFaults, ARecordingThatCannotBeOpenedIsToldAtEveryStart)
{
    ASSERT_TRUE(QDir().mkpath(exe.File(kDayFolder)));
    ASSERT_EQ(::chmod(QFile::encodeName(exe.File(kDayFolder)).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(exe.Path()).constData(), 0755), 0);
    SimOn(1, QStringLiteral("Piro45"), {}, 200);
    StartAndScan();
    ASSERT_TRUE(main->cpDRV.Connected());
    AutoSave = true;
    {
        // The superuser may write anywhere: a second user meets the lock.
        std::optional<AnotherUser> second;
        if (AnotherUser::Possible())
            second.emplace();
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            main->actStartExecute();
            ASSERT_TRUE(IsMeasuring);
            ASSERT_TRUE(PumpUntil([this] { return LineCount(1) >= 5; }));
            main->actStopExecute();
            main->actClearExecute();
        }
    }
    const QString text = "Не удалось создать файл записи " + exe.File(kRecording) +
                         ": нет прав на запись в папку. Измерение не записывается в архив.";
    ASSERT_EQ(Shown(), (QStringList{text, text}));
    EXPECT_EQ(messages.shown[0].type, DlgType::Warning);
    EXPECT_TRUE(AutoSave);
    EXPECT_EQ(DayFiles(), QStringList());
    ::chmod(QFile::encodeName(exe.File(kDayFolder)).constData(), 0755);
}

} // namespace

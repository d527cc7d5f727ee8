// TArhFile on real files in a temporary program folder: recording, saving,
// reading, the overwrite question, flushing a recording and I/O errors.
#include "archive/ArhFile.h"
#include "archive/ArhFormat.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"

#include "support/EventLoop.h"
#include "support/SmallDisk.h"
#include "support/TempExeDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The platform's message in the program's language, as Qt gives it.
QString SystemMessage(int error) { return qt_error_string(error); }

// A one-line mode whose title and line name are the same text, with one unit. Most recordings here
// use it as their header.
TGraphMode TemperatureMode()
{
    TGraphMode mode;
    mode.Title = QStringLiteral("Температура");
    mode.LinesCount = 1;
    mode.Lines = QStringList{QStringLiteral("Температура")};
    mode.Dims = QStringList{QStringLiteral("T°C")};
    return mode;
}

// A two-line mode. Names and units pair up by index, and LinesCount matches both list lengths.
TGraphMode TwoLineMode()
{
    TGraphMode mode;
    mode.Title = QStringLiteral("Два канала");
    mode.LinesCount = 2;
    mode.Lines = QStringList{QStringLiteral("Температура"), QStringLiteral("Ток")};
    mode.Dims = QStringList{QStringLiteral("T°C"), QStringLiteral("мА")};
    return mode;
}

// Values that both forms keep exactly, so the two read back alike.
std::vector<TArhLine> SomePoints()
{
    // Every time has at most three decimals and every value at most three, within the twelve and
    // five decimals of the recording form. Channels 1 and 2 alternate so that both columns vary.
    return {{1, 0.5, 234.5}, {2, 0.5, 4.25}, {1, 0.625, 1234.5}, {2, 0.625, -3.125}, {1, 0.75, 8388.5}};
}

// Sizes are asserted first so the loop never indexes past got. Each failure message carries the
// index, and EXPECT_DOUBLE_EQ allows a difference of a few units in the last place.
void ExpectSamePoints(const std::vector<TArhLine>& got, const std::vector<TArhLine>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].Channel, want[i].Channel) << i;
        EXPECT_DOUBLE_EQ(got[i].Time, want[i].Time) << i;
        EXPECT_DOUBLE_EQ(got[i].Value, want[i].Value) << i;
    }
}

// Compares all four fields of the mode, so a header cut short or padded shows up in Lines or Dims.
void ExpectSameMode(const TGraphMode& got, const TGraphMode& want)
{
    EXPECT_EQ(got.Title, want.Title);
    EXPECT_EQ(got.LinesCount, want.LinesCount);
    EXPECT_EQ(got.Lines, want.Lines);
    EXPECT_EQ(got.Dims, want.Dims);
}

// Reads a file straight from the disk, without the object under test.
TArh ReadFromDisk(const QString& fileName)
{
    // The whole file is loaded into memory before parsing. The check therefore sees only bytes
    // that reached the disk, whatever TArhFile still holds in its buffer or handle.
    QFile file(fileName);
    // EXPECT rather than ASSERT, since fatal assertions cannot be used in a function that returns
    // a value. A failed open yields an empty buffer and so an empty header and no points.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TArhTextReader reader(buffer);
    TArh arh;
    // The header must be read first; ReadPoints starts where ReadHead stopped.
    reader.ReadHead(arh.GMode);
    // The line number ReadPoints returns for a cut last record is dropped here. Only the whole
    // points count.
    reader.ReadPoints(arh.Points);
    return arh;
}

// Each test gets a fresh temporary program folder. All recordings go to the one path Recording()
// gives.
class ArhFileTest : public ::testing::Test {
protected:
    // Replacing the clock with an empty function drops the lambda that captures this fixture,
    // which would otherwise outlive it.
    void TearDown() override { SetClock({}); }

    // A clock the test moves by hand.
    void UseTestClock()
    {
        // Recording() names its folder and file after this same moment. Open still takes its path
        // from the caller, so tests without the test clock record to the same file.
        now_ = QDateTime(QDate(2025, 12, 9), QTime(14, 5, 33));
        // The lambda reads now_ on every call, so Advance changes the time TArhFile sees from then
        // on.
        SetClock([this] { return now_; });
    }
    // A negative ms sets the clock back; the flush test relies on this.
    void Advance(int ms) { now_ = now_.addMSecs(ms); }

    // The day folder is the one level below Arhiv that Open may create itself.
    QString Recording() const { return dir.File("Arhiv/09.12.25/14.05.33.prv"); }

    // The calls run in the order a recording needs: Open, WriteHead, then each AddLine. A failed
    // ASSERT here leaves only this helper; the calling test goes on.
    void Record(TArhFile& arh, const TGraphMode& mode, const std::vector<TArhLine>& points)
    {
        ASSERT_TRUE(arh.Open(Recording()));
        arh.WriteHead(mode);
        for (const TArhLine& p : points)
            arh.AddLine(p);
    }

    TempExeDir dir;
    QDateTime now_;
};

// Open creates the missing day folder itself, and Opened() follows Open and Close. The byte check
// below fixes the recording form exactly, and ReadFile then proves that the same object reads that
// form back.
TEST_F(ArhFileTest, RecordingCreatesTheDayFolderAndWritesTheRecordingForm)
{
    TArhFile arh;
    EXPECT_FALSE(arh.Opened());
    ASSERT_FALSE(QDir(dir.File("Arhiv/09.12.25")).exists());
    Record(arh, TemperatureMode(), {{1, 0.5, 234.5}, {1, 0.5, 1234.5}});
    EXPECT_TRUE(arh.Opened());
    arh.Close();
    EXPECT_FALSE(arh.Opened());

    // The header is the title line, the line count, then the one line's name and unit. Each point
    // follows as a 31-character record ended by CR LF. 1234.50000 overflows its field but keeps a
    // blank in front.
    EXPECT_EQ(dir.ReadFile("Arhiv/09.12.25/14.05.33.prv"),
              QByteArray("\xD2\xE5\xEC\xEF\xE5\xF0\xE0\xF2\xF3\xF0\xE0\r\n1\r\n"
                         "\xD2\xE5\xEC\xEF\xE5\xF0\xE0\xF2\xF3\xF0\xE0\r\nT\xB0" "C\r\n"
                         "    1  0.500000000000 234.50000\r\n"
                         "    1  0.500000000000 1234.50000\r\n"));

    TArh read;
    arh.ReadFile(Recording(), read);
    ExpectSameMode(read.GMode, TemperatureMode());
    ExpectSamePoints(read.Points, {{1, 0.5, 234.5}, {1, 0.5, 1234.5}});
}

// Two missing levels make Open return false rather than throw. It creates nothing, not even the
// first level.
TEST_F(ArhFileTest, OpenCreatesOneFolderLevelOnly)
{
    TArhFile arh;
    EXPECT_FALSE(arh.Open(dir.File("Arhiv/a/b/x.prv")));
    EXPECT_FALSE(arh.Opened());
    EXPECT_FALSE(QDir(dir.File("Arhiv/a")).exists());

    // A folder part that is a file cannot be created either.
    dir.WriteFile("Arhiv/plain", "x");
    // A plain file standing where the folder belongs also gives false.
    EXPECT_FALSE(arh.Open(dir.File("Arhiv/plain/x.prv")));
    EXPECT_FALSE(arh.Opened());
}

// The 1000 old bytes are gone and only the new header remains, so Open truncates rather than
// appends.
TEST_F(ArhFileTest, OpenTruncatesAnExistingFile)
{
    dir.WriteFile("Arhiv/09.12.25/14.05.33.prv", QByteArray(1000, 'z'));
    TArhFile arh;
    Record(arh, TemperatureMode(), {});
    arh.Close();
    EXPECT_EQ(dir.ReadFile("Arhiv/09.12.25/14.05.33.prv"), QByteArray("\xD2\xE5\xEC\xEF\xE5\xF0\xE0\xF2\xF3\xF0\xE0\r\n1\r\n"
                                                                      "\xD2\xE5\xEC\xEF\xE5\xF0\xE0\xF2\xF3\xF0\xE0\r\nT\xB0" "C\r\n"));
}

// Records the same points that are then saved. Both files are read back through the same ReadFile.
TEST_F(ArhFileTest, SavedAndRecordedFilesReadBackAlike)
{
    TArhFile arh;
    Record(arh, TwoLineMode(), SomePoints());
    arh.Close();

    TArh saved;
    saved.GMode = TwoLineMode();
    saved.Points = SomePoints();
    // The responder records every message. It stays empty because the target did not exist, so no
    // overwrite question is asked.
    ScriptedResponder responder;
    arh.SaveFile(dir.File("Arhiv/saved.prv"), saved);
    EXPECT_TRUE(responder.shown.empty());

    TArh fromRecording, fromSave;
    arh.ReadFile(Recording(), fromRecording);
    arh.ReadFile(dir.File("Arhiv/saved.prv"), fromSave);
    for (const TArh* read : {&fromRecording, &fromSave}) {
        ExpectSameMode(read->GMode, TwoLineMode());
        ExpectSamePoints(read->Points, SomePoints());
    }
}

// The numbers are the largest finite double, its negative with an upper-case exponent, the
// smallest subnormal and 0.1e1. None of these is written by the program's own forms.
TEST_F(ArhFileTest, AFileThatReadsSavesAndReadsBack)
{
    // A copied file may hold numbers that the program never writes itself.
    dir.WriteFile("Arhiv/copied.prv", "T\r\n0\r\n1 1.7976931348623157e308 -1.7976931348623157E+308\r\n"
                                      "2 4.9e-324 0.1e1\r\n");
    TArhFile arh;
    TArh read;
    arh.ReadFile(dir.File("Arhiv/copied.prv"), read);
    ASSERT_EQ(read.Points.size(), 2u);

    ScriptedResponder responder;
    arh.SaveFile(dir.File("Arhiv/saved.prv"), read);
    TArh again;
    ASSERT_NO_THROW(arh.ReadFile(dir.File("Arhiv/saved.prv"), again));
    ASSERT_EQ(again.Points.size(), 2u);
    // The save form keeps 15 significant digits, cut rather than rounded, so the round trip lands
    // on the shorter value and stays within range.
    EXPECT_DOUBLE_EQ(again.Points[0].Time, 1.79769313486231e308);
    EXPECT_DOUBLE_EQ(again.Points[0].Value, -1.79769313486231e308);
    // Compared exactly: the nearest double to the 15 written digits is the smallest subnormal
    // itself.
    EXPECT_EQ(again.Points[1].Time, 4.9e-324);
    EXPECT_EQ(again.Points[1].Value, 1.0);
}

// Channel, three blanks, then two 23-character scientific fields with three blanks between them. A
// mode with only a title writes a count of 0 and no name lines.
TEST_F(ArhFileTest, SaveFileWritesTheSaveForm)
{
    TArh saved;
    saved.GMode.Title = QStringLiteral("Пусто");
    saved.Points = {{1, 45000.5, 1234.5}, {2, 45000.5, -2.5}};
    TArhFile arh;
    arh.SaveFile(dir.File("Arhiv/s.prv"), saved);
    EXPECT_EQ(dir.ReadFile("Arhiv/s.prv"),
              QByteArray("\xCF\xF3\xF1\xF2\xEE\r\n0\r\n"
                         "1    4.50005000000000E+0004    1.23450000000000E+0003\r\n"
                         "2    4.50005000000000E+0004   -2.50000000000000E+0000\r\n"));
}

// Zero lines leave just the title and count lines, hence two line ends.
TEST_F(ArhFileTest, EmptyHeaderAndEmptyFileReadBack)
{
    TArh saved;
    saved.GMode.Title = QStringLiteral("Без линий");
    TArhFile arh;
    arh.SaveFile(dir.File("Arhiv/none.prv"), saved);
    EXPECT_EQ(dir.ReadFile("Arhiv/none.prv").count("\r\n"), 2);

    TArh read;
    // The stale point shows that ReadFile replaces the points rather than appending to them.
    read.Points.push_back({1, 1, 1});
    arh.ReadFile(dir.File("Arhiv/none.prv"), read);
    EXPECT_EQ(read.GMode.Title, QStringLiteral("Без линий"));
    EXPECT_EQ(read.GMode.LinesCount, 0);
    EXPECT_TRUE(read.GMode.Lines.isEmpty());
    EXPECT_TRUE(read.GMode.Dims.isEmpty());
    EXPECT_TRUE(read.Points.empty());

    // A zero-byte file reads without error as an empty title, zero lines and no points.
    dir.WriteFile("Arhiv/zero.prv", QByteArray());
    arh.ReadFile(dir.File("Arhiv/zero.prv"), read);
    EXPECT_EQ(read.GMode.Title, QString());
    EXPECT_EQ(read.GMode.LinesCount, 0);
    EXPECT_TRUE(read.Points.empty());
}

TEST_F(ArhFileTest, SavingOverAFileAsksFirst)
{
    const QByteArray before = "old contents\r\n";
    dir.WriteFile("Arhiv/old.prv", before);
    TArh saved;
    saved.GMode = TemperatureMode();
    saved.Points = SomePoints();
    TArhFile arh;

    ScriptedResponder responder;
    // The first save takes No, the second Yes. Each save over an existing file asks once.
    responder.answers = {MsgResult::No, MsgResult::Yes};
    arh.SaveFile(dir.File("Arhiv/old.prv"), saved);
    // After No the file is left byte for byte as it was.
    EXPECT_EQ(dir.ReadFile("Arhiv/old.prv"), before);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].kind, ShownMessage::Kind::Dialog);
    EXPECT_EQ(responder.shown[0].text, QStringLiteral("Такой файл уже существует!\n\rПерезаписать?"));
    EXPECT_EQ(responder.shown[0].type, DlgType::Confirmation);
    EXPECT_EQ(responder.shown[0].buttons, MsgButtons::YesNo);

    // The second answer, Yes, lets the save overwrite the file; the question count reaches two.
    arh.SaveFile(dir.File("Arhiv/old.prv"), saved);
    EXPECT_EQ(responder.shown.size(), 2u);
    TArh read;
    arh.ReadFile(dir.File("Arhiv/old.prv"), read);
    ExpectSamePoints(read.Points, SomePoints());
}

// Reading or saving another file while recording first closes the recording, and its records reach
// the disk.
TEST_F(ArhFileTest, ReadingAndSavingEndARecordingFirst)
{
    TArh saved;
    saved.GMode = TemperatureMode();
    saved.Points = {{1, 0.25, 1}};
    const std::vector<TArhLine> recorded = {{1, 0.5, 234.5}, {1, 0.5, 1234.5}};

    // The save runs first, so the read branch finds other.prv already on disk. Each pass records
    // the same file again, which Open truncates.
    for (bool save : {true, false}) {
        TArhFile arh;
        Record(arh, TemperatureMode(), recorded);
        TArh read;
        if (save)
            arh.SaveFile(dir.File("Arhiv/other.prv"), saved);
        else
            arh.ReadFile(dir.File("Arhiv/other.prv"), read);
        EXPECT_FALSE(arh.Opened()) << save;
        ExpectSamePoints(ReadFromDisk(Recording()).Points, recorded);
        // The recording is closed, so a late record throws instead of being written.
        EXPECT_THROW(arh.AddLine({1, 0.5, 1}), EInOutError);
    }
}

TEST_F(ArhFileTest, ReadFailureLeavesTheContentsAsTheyWere)
{
    dir.WriteFile("Arhiv/bad.prv", "T\r\n0\r\n1 0.5 1\r\n2 0.5 1,5\r\n");
    TArh read;
    read.GMode = TwoLineMode();
    read.Points = SomePoints();
    TArhFile arh;
    try {
        arh.ReadFile(dir.File("Arhiv/bad.prv"), read);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        // Said in the user's words, with the file and the line.
        EXPECT_EQ(e.Message(), "Файл " + dir.File("Arhiv/bad.prv") +
                                   " не является файлом архива или повреждён: строка 4 - ожидалось число.");
    }
    // The target still holds its old mode and points, so a failed read never writes into it.
    ExpectSameMode(read.GMode, TwoLineMode());
    ExpectSamePoints(read.Points, SomePoints());

    // The handle is free again for the next file.
    Record(arh, TemperatureMode(), {{1, 0.5, 1}});
    arh.Close();
    arh.ReadFile(Recording(), read);
    ExpectSamePoints(read.Points, {{1, 0.5, 1}});
}

// The clock only moves by hand, so each flush is caused by the time passed since the last one.
TEST_F(ArhFileTest, RecordingReachesTheDiskAboutOnceASecond)
{
    UseTestClock();
    TArhFile arh;
    Record(arh, TemperatureMode(), {});
    std::vector<TArhLine> written;
    const auto add = [&](int ms, double value) {
        Advance(ms);
        written.push_back({1, 0.5, value});
        arh.AddLine(written.back());
    };

    // Half a second of values: nothing is forced to the disk per record.
    for (int i = 0; i < 50; ++i)
        add(10, i);
    // 50 records at 10 ms make 500 ms, under the second, and no point is on disk yet.
    EXPECT_TRUE(ReadFromDisk(Recording()).Points.empty());

    // The first record past the second takes everything so far to the disk.
    add(600, 50);
    TArh onDisk = ReadFromDisk(Recording());
    ExpectSameMode(onDisk.GMode, TemperatureMode());
    ExpectSamePoints(onDisk.Points, written);

    // The next second collects in memory again.
    for (int i = 51; i < 100; ++i)
        add(10, i);
    // 49 more records at 10 ms make 490 ms, so the disk still holds 51 of the 100.
    EXPECT_EQ(ReadFromDisk(Recording()).Points.size(), 51u);

    // A clock set back does not hold the records until it catches up.
    add(-3600 * 1000, 100);
    // Set back an hour, the clock would otherwise delay the next flush by that hour. The record is
    // flushed at once, so all 101 are on disk.
    ExpectSamePoints(ReadFromDisk(Recording()).Points, written);

    add(10, 101);
    arh.Close();
    // Close writes the last record, so all 102 are on disk.
    ExpectSamePoints(ReadFromDisk(Recording()).Points, written);
}

// With no records arriving and the clock standing still, PumpUntil runs the event loop for up to
// 5000 ms until the timed flush writes the data.
TEST_F(ArhFileTest, RecordingReachesTheDiskWhenNoFurtherRecordComes)
{
    // A clock that stands still: only the event loop can flush.
    UseTestClock();
    TArhFile arh;
    ASSERT_TRUE(arh.Open(Recording()));
    arh.WriteHead(TemperatureMode());
    ASSERT_TRUE(PumpUntil([this] { return QFileInfo(Recording()).size() > 0; }, 5000)) << "the header stayed in memory";
    ExpectSameMode(ReadFromDisk(Recording()).GMode, TemperatureMode());

    for (const TArhLine& p : SomePoints())
        arh.AddLine(p);
    // Straight after the records nothing new is on disk; only the timed flush brings them.
    EXPECT_TRUE(ReadFromDisk(Recording()).Points.empty()) << "no flush per record";
    ASSERT_TRUE(PumpUntil([this] { return ReadFromDisk(Recording()).Points.size() == SomePoints().size(); },
                          5000))
        << "the last records stayed in memory";
    EXPECT_TRUE(arh.Opened());
    ExpectSamePoints(ReadFromDisk(Recording()).Points, SomePoints());

    // The recording stays usable after the timed flushes, and Close writes this last record.
    arh.AddLine({1, 0.875, 1});
    arh.Close();
    EXPECT_EQ(ReadFromDisk(Recording()).Points.size(), SomePoints().size() + 1);
}

// Writes to /dev/full fail with ENOSPC. The timed flush meets that error while no call is running,
// so it must be held for later.
TEST_F(ArhFileTest, FailedFlushFromTheEventLoopReachesTheNextRecord)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    UseTestClock();
    // One pass ends with a further record, the other with Close. Either call reports the held
    // failure.
    for (const bool another : {true, false}) {
        SCOPED_TRACE(another ? "next record" : "close");
        TArhFile arh;
        ASSERT_TRUE(arh.Open(QStringLiteral("/dev/full")));
        arh.WriteHead(TemperatureMode());
        // Long enough for the flush to have met the full disk.
        PumpUntil([] { return false; }, 1500);
        try {
            if (another)
                arh.AddLine({1, 0.5, 1});
            else
                arh.Close();
            ADD_FAILURE() << "the failed flush went unreported";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), SystemMessage(ENOSPC));
        }
        // Reported once.
        EXPECT_NO_THROW(arh.Close());
        EXPECT_FALSE(arh.Opened());
    }
}

// A recording on a disk that fills up: the file keeps its whole records,
// however the failed write was cut, and the recording ends.
TEST_F(ArhFileTest, FullDiskCutsTheRecordingBackToItsLastWholeRecord)
{
    // Only 8192 bytes are left free, so about 248 records of 33 bytes fit.
    SmallDisk disk(dir.File("Arhiv"));
    struct Case {
        const char* name;
        int advanceMs;   // clock steps between records: 1000 writes each record at once
        bool closeAtEnd;
    };
    // With 1000 ms steps every record crosses the second and is written at once, so AddLine meets
    // the full disk. With 0 ms nothing is timed, and the error is expected from Close.
    for (const Case& c : {Case{"written record by record", 1000, false}, Case{"written in one go at the end", 0, true}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(Recording());
        disk.LeaveFree(8192);
        UseTestClock();
        TArhFile arh;
        ASSERT_TRUE(arh.Open(Recording()));
        arh.WriteHead(TemperatureMode());
        std::vector<TArhLine> added;
        int error = 0;
        // About 31 bytes a record: more than the disk holds.
        for (int i = 0; i < 400 && error == 0; ++i) {
            // Each value differs, so a record lost or shifted by the cut shows up in the
            // comparison.
            const TArhLine point{1, 0.5, 1000 + i / 1000.0};
            // Steps of 1001 ms make sure each record is more than a second after the last.
            Advance(c.advanceMs + (c.advanceMs > 0 ? 1 : 0));
            try {
                arh.AddLine(point);
                added.push_back(point);
            } catch (const EInOutError& e) {
                error = e.Code();
                EXPECT_EQ(e.Message(), SystemMessage(e.Code()));
            }
        }
        if (c.closeAtEnd) {
            ASSERT_EQ(error, 0);
            try {
                arh.Close();
                ADD_FAILURE() << "the disk took everything";
            } catch (const EInOutError& e) {
                error = e.Code();
            }
        }
        // Either way the error is the disk's full error, the recording is ended, and a second
        // Close throws nothing.
        EXPECT_EQ(error, disk.FullError());
        EXPECT_FALSE(arh.Opened());
        EXPECT_NO_THROW(arh.Close());

        const QByteArray bytes = dir.ReadFile("Arhiv/09.12.25/14.05.33.prv");
        // The file ends on a line end and within the free space, so no part of a record is left
        // behind.
        EXPECT_TRUE(bytes.endsWith("\r\n")) << bytes.right(40).toStdString();
        EXPECT_LE(bytes.size(), 8192);
        TArh read;
        arh.ReadFile(Recording(), read);
        EXPECT_EQ(read.IncompleteLine, 0);
        ExpectSameMode(read.GMode, TemperatureMode());
        // More than 100 shows that most of the space was used. Fewer than 400 shows that the disk
        // did stop the recording.
        ASSERT_GT(read.Points.size(), 100u);
        ASSERT_LT(read.Points.size(), 400u);
        // added holds only the records AddLine accepted. The file must hold their leading part in
        // the same order.
        added.resize(read.Points.size());
        ExpectSamePoints(read.Points, added);
        // Frees the space so the next case starts with the same 8192 bytes.
        disk.FreeAll();
    }
}

// A disk full from the start: nothing of the recording stays, not even an
// empty file; with space again the next recording is whole.
TEST_F(ArhFileTest, FullDiskBeforeTheFirstRecordLeavesNoFile)
{
    SmallDisk disk(dir.File("Arhiv"));
    UseTestClock();
    disk.LeaveFree(0);
    TArhFile arh;
    ASSERT_TRUE(arh.Open(Recording()));
    arh.WriteHead(TemperatureMode());
    // 1500 ms puts this record past the second, so AddLine flushes the header and the record onto
    // the full disk.
    Advance(1500);
    try {
        arh.AddLine({1, 0.5, 1});
        ADD_FAILURE() << "the full disk took the record";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Code(), disk.FullError());
    }
    EXPECT_FALSE(arh.Opened());
    // Even the empty file is removed, so nothing of the failed recording stays.
    EXPECT_FALSE(QFileInfo::exists(Recording()));

    disk.FreeAll();
    // The same object records again once space is back.
    Record(arh, TemperatureMode(), SomePoints());
    arh.Close();
    ExpectSamePoints(ReadFromDisk(Recording()).Points, SomePoints());
}

// The event loop's flush meets the full disk: the owner's handler hears of
// it at once, with the recording already ended and cut to whole records.
TEST_F(ArhFileTest, FullDiskMetByTheEventLoopIsHandedToTheOwnerAtOnce)
{
    // With no free space and a clock that stands still, only the event loop's flush can meet the
    // error.
    SmallDisk disk(dir.File("Arhiv"));
    disk.LeaveFree(0);
    UseTestClock();
    TArhFile arh;
    std::vector<int> heard;
    // The handler runs from the event loop, and by then the recording is already closed.
    arh.SetFailureHandler([&](const EInOutError& e) {
        heard.push_back(e.Code());
        EXPECT_FALSE(arh.Opened());
    });
    ASSERT_TRUE(arh.Open(Recording()));
    arh.WriteHead(TemperatureMode());
    arh.AddLine({1, 0.5, 1});
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }, 5000)) << "the failure stayed unheard";
    EXPECT_EQ(heard, std::vector<int>{disk.FullError()});
    EXPECT_FALSE(QFileInfo::exists(Recording()));
    // Heard once: neither a late record nor the close raises it again.
    EXPECT_THROW(arh.AddLine({1, 0.5, 2}), EInOutError);
    EXPECT_NO_THROW(arh.Close());
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ArhFileTest, ManyRecordsWithinASecondStayBounded)
{
    UseTestClock();
    TArhFile arh;
    Record(arh, TemperatureMode(), {});
    // The clock never moves, so no timed flush happens. 5000 records of 33 bytes would otherwise
    // all wait for Close.
    const int count = 5000;
    for (int i = 0; i < count; ++i)
        arh.AddLine({1, 0.5, double(i)});
    // The buffer went to the system in pieces; the rest follows on Close.
    const QFileInfo info(Recording());
    EXPECT_GT(info.size(), 0);
    arh.Close();
    EXPECT_EQ(ReadFromDisk(Recording()).Points.size(), std::size_t(count));
}

// Each failure carries the platform's message for its error code.
TEST_F(ArhFileTest, FailuresCarryThePlatformMessage)
{
    TArhFile arh;
    TArh read;
    try {
        arh.ReadFile(dir.File("Arhiv/missing.prv"), read);
        ADD_FAILURE() << "reading a missing file";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), SystemMessage(ENOENT));
    }

    // A folder in the way of the file.
    QDir().mkpath(dir.File("Arhiv/09.12.25/14.05.33.prv"));
    // A folder standing where the file belongs makes Open throw; it does not return false as it
    // does for missing folder levels.
    EXPECT_THROW(arh.Open(Recording()), EInOutError);
    EXPECT_FALSE(arh.Opened());

    TArh saved;
    saved.GMode = TemperatureMode();
    saved.Points = SomePoints();
    try {
        // SaveFile creates no folders, so a missing folder gives ENOENT.
        arh.SaveFile(dir.File("Arhiv/nofolder/s.prv"), saved);
        ADD_FAILURE() << "saving into a missing folder";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), SystemMessage(ENOENT));
    }
}

TEST_F(ArhFileTest, WriteFailuresCarryThePlatformMessage)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    const QString full = QStringLiteral("/dev/full");
    TArhFile arh;
    // Open on /dev/full succeeds, and the header and record wait in memory until Close meets the
    // error.
    ASSERT_TRUE(arh.Open(full));
    arh.WriteHead(TemperatureMode());
    arh.AddLine({1, 0.5, 1});
    try {
        arh.Close();
        ADD_FAILURE() << "closing a recording on a full disk";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), SystemMessage(ENOSPC));
    }
    EXPECT_FALSE(arh.Opened());

    TArh saved;
    saved.GMode = TemperatureMode();
    saved.Points = SomePoints();
    ScriptedResponder responder;
    // /dev/full exists, so the overwrite question comes first. Yes lets the write go ahead and
    // fail.
    responder.answers = {MsgResult::Yes};
    try {
        arh.SaveFile(full, saved);
        ADD_FAILURE() << "saving on a full disk";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), SystemMessage(ENOSPC));
    }
}

TEST_F(ArhFileTest, UnwritableFolderCarriesThePlatformMessage)
{
    // Permissions do not bind the superuser; sysfs refuses new files to all.
    const bool root = ::geteuid() == 0;
    // The superuser ignores permissions, so /sys is used there. Otherwise a folder with read and
    // search permission only is made.
    const QString locked = root ? QStringLiteral("/sys") : dir.File("Arhiv/locked");
    if (!root) {
        ASSERT_TRUE(QDir().mkdir(locked));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const QString name = locked + "/x.prv";
    // A raw open with the flags of a file created for writing. errno is saved at once, before
    // later calls can change it.
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        ::close(fd);
        QFile::remove(name);
        // If the platform lets the file be created after all, there is nothing to test.
        GTEST_SKIP() << "the folder takes new files here";
    }
    const int error = errno;

    TArhFile arh;
    try {
        arh.Open(name);
        ADD_FAILURE() << "recording into a read-only folder";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), SystemMessage(error));
    }
    EXPECT_FALSE(arh.Opened());
    // A missing day folder under the locked folder cannot be created, so Open returns false and no
    // folder appears.
    EXPECT_FALSE(arh.Open(locked + "/day/x.prv"));
    EXPECT_FALSE(QFileInfo::exists(locked + "/day"));
    if (!root)
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

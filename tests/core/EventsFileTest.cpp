// The events file beside a recording: what a spreadsheet reader finds in it,
// its name, its group in a shared archive, and that it only ever holds
// whole lines.
#include "core/EventsFile.h"

#include "archive/EventsFileName.h"
#include "archive/SharedFolder.h"
#include "platform/FileUtils.h"
#include "support/CsvReader.h"
#include "support/SharedArchive.h"
#include "support/TempExeDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The 120 ms in the start time show that event times are written with milliseconds.
const TDateTime kStart = QDateTimeToDateTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 33, 120), Qt::LocalTime));

TDateTime At(int ms) { return kStart + ms / 86400000.0; }

// Builds an alarm event ms after kStart whose wait began sinceMs after kStart.
TPlantEvent Alarm(TPlantEventKind kind, int channel, TAlarmSide side, double limit, double value, int ms, int sinceMs)
{
    TPlantEvent e;
    e.Kind = kind;
    e.Channel = channel;
    e.Side = side;
    e.Limit = limit;
    e.Value = value;
    e.Time = At(ms);
    e.Since = At(sinceMs);
    return e;
}

// Builds a non-alarm event; channel, side, limit, value and count keep their defaults.
TPlantEvent Other(TPlantEventKind kind, int ms, const QString& detail = {})
{
    TPlantEvent e;
    e.Kind = kind;
    e.Time = At(ms);
    e.Detail = detail;
    return e;
}

class EventsFileTest : public ::testing::Test {
protected:
    // The day folder must exist before an events file can be written in it.
    void SetUp() override { QDir().mkpath(dir.File("Arhiv/13.12.26")); }

    QString Recording() const { return dir.File("Arhiv/13.12.26/14.05.33.prv"); }
    QString EventsPath() const { return dir.File("Arhiv/13.12.26/14.05.33.events.csv"); }

    TempExeDir dir;
};

TEST_F(EventsFileTest, NamedAfterTheRecordingAndNotListedAsOne)
{
    EXPECT_EQ(ArhEventsFileName(Recording()), EventsPath());
    EXPECT_EQ(ArhEventsFileName(dir.File("Arhiv/13.12.26/14.05.33_2.prv")),
              dir.File("Arhiv/13.12.26/14.05.33_2.events.csv"));

    dir.WriteFile("Arhiv/13.12.26/14.05.33.prv", "x");
    TEventsFile events;
    events.Open(Recording());
    ASSERT_TRUE(events.Add(Other(TPlantEventKind::DeviceLost, 0)));
    // The archive browser lists a day's recordings with this mask.
    EXPECT_EQ(FileList(dir.File("Arhiv/13.12.26/*.prv"), faAnyFile), QStringList{"14.05.33.prv"});
}

// Open alone creates no file; the file first appears with an event. After Close, Add returns
// false.
TEST_F(EventsFileTest, NoEventNoFile)
{
    TEventsFile events;
    events.Open(Recording());
    EXPECT_TRUE(events.IsOpen());
    events.Close();
    EXPECT_FALSE(events.IsOpen());
    EXPECT_FALSE(events.Add(Other(TPlantEventKind::DeviceLost, 0))) << "closed: the event goes nowhere";
    EXPECT_FALSE(QFile::exists(EventsPath()));
}

// A umask of 077 would take all group bits from a new file. Yet in a shared day folder the events
// file is still owned by the archive group and readable and writable by it.
TEST_F(EventsFileTest, InASharedArchiveTheFileIsTheGroupsToWrite)
{
    ShareWithGroup(dir.File("Arhiv"));
    const QString day = dir.File("Arhiv/14.12.26");
    ASSERT_TRUE(MakeArchiveFolder(day));
    const ScopedUmask umask(077);
    TEventsFile events;
    events.Open(day + "/08.00.00.prv");
    ASSERT_TRUE(events.Add(Other(TPlantEventKind::DeviceLost, 0)));
    const TFileMode file = FileModeOf(day + "/08.00.00.events.csv");
    EXPECT_EQ(file.Group, ArchiveGroup());
    EXPECT_EQ(file.Mode, mode_t(S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP)) << std::oct << file.Mode;
}

TEST_F(EventsFileTest, SpreadsheetReaderFindsEveryEventInItsColumns)
{
    TEventsFile events;
    events.Open(Recording());
    TPlantEvent dropped = Other(TPlantEventKind::ValuesDropped, 9000);
    dropped.Since = At(8000);
    dropped.Count = 274;
    TPlantEvent back = Other(TPlantEventKind::BrokerBack, 9500);
    back.Since = At(7000);
    // Eight events covering every kind tested, one with a detail that holds a semicolon, quotes
    // and a line feed.
    const TPlantEvent all[] = {
        Alarm(TPlantEventKind::AlarmBegin, 1, TAlarmSide::High, 1200, 1203.5, 1500, 500),
        Alarm(TPlantEventKind::AlarmEnd, 1, TAlarmSide::High, 1200, 1199.875, 4000, 500),
        Alarm(TPlantEventKind::AlarmBegin, 2, TAlarmSide::Low, -20.5, -21, 4100, 4100),
        Other(TPlantEventKind::DeviceLost, 5000, QStringLiteral("Com1; \"ПИ-4\"\nнет ответа")),
        Other(TPlantEventKind::StreamSilent, 6000),
        Other(TPlantEventKind::BrokerUnreachable, 7000, QStringLiteral("localhost:1883: Connection refused")),
        dropped,
        back,
    };
    for (const TPlantEvent& e : all)
        ASSERT_TRUE(events.Add(e)) << events.ErrorString().toStdString();

    // A header row comes first, then one row per event. Channel, side, limit, value and count are
    // blank where the event has none. Times are kStart plus the event's milliseconds, so 1500 ms
    // gives 14:05:34.620.
    const std::vector<QStringList> expected = {
        {"Время", "Канал", "Событие", "Предел", "Уставка", "Значение", "С момента", "Количество", "Примечание"},
        {"2026-12-13 14:05:34.620", "1", "Начало тревоги", "верхний", "1200", "1203.5", "2026-12-13 14:05:33.620", "",
         ""},
        {"2026-12-13 14:05:37.120", "1", "Конец тревоги", "верхний", "1200", "1199.875", "2026-12-13 14:05:33.620",
         "", ""},
        {"2026-12-13 14:05:37.220", "2", "Начало тревоги", "нижний", "-20.5", "-21", "2026-12-13 14:05:37.220", "",
         ""},
        {"2026-12-13 14:05:38.120", "", "Прибор потерян", "", "", "", "", "", "Com1; \"ПИ-4\"\nнет ответа"},
        {"2026-12-13 14:05:39.120", "", "Нет данных от прибора", "", "", "", "", "", ""},
        {"2026-12-13 14:05:40.120", "", "Брокер MQTT недоступен", "", "", "", "", "",
         "localhost:1883: Connection refused"},
        {"2026-12-13 14:05:42.120", "", "Значения не отправлены брокеру", "", "", "", "2026-12-13 14:05:41.120", "274",
         ""},
        {"2026-12-13 14:05:42.620", "", "Брокер MQTT снова доступен", "", "", "", "2026-12-13 14:05:40.120", "", ""},
    };
    // The reader parses quoting, so the detail comes back whole, with its own semicolon, quotes
    // and line feed.
    const std::vector<QStringList> rows = ReadCsvRows(EventsPath(), QLatin1Char(';'));
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].join('|').toStdString(), expected[i].join('|').toStdString()) << "row " << i;

    const QByteArray bytes = dir.ReadFile("Arhiv/13.12.26/14.05.33.events.csv");
    // The header follows the byte order mark directly.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\xD0\x92")) << "a byte order mark, then UTF-8";
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 9) << "one line end per line; the detail keeps its own line feed";
}

TEST_F(EventsFileTest, AFileThatCannotGrowKeepsWholeLines)
{
    TEventsFile events;
    events.Open(Recording());
    ASSERT_TRUE(events.Add(Alarm(TPlantEventKind::AlarmBegin, 1, TAlarmSide::High, 1200, 1203.5, 0, 0)));
    const QByteArray before = dir.ReadFile("Arhiv/13.12.26/14.05.33.events.csv");

    // The file may grow by ten bytes only, as on a disk that fills up in the
    // middle of a line.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored above so that passing the size limit fails the write instead of ending
    // the test process. The limit is the current file size plus 10 bytes.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(before.size() + 10);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool added = events.Add(Alarm(TPlantEventKind::AlarmEnd, 1, TAlarmSide::High, 1200, 1100, 100, 0));
    // The old limit and signal handler are restored before any expectation can stop the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(added);
    EXPECT_FALSE(events.ErrorString().isEmpty());
    // The failed Add leaves the file byte for byte as before, with no partial line.
    EXPECT_EQ(dir.ReadFile("Arhiv/13.12.26/14.05.33.events.csv"), before);

    // Writing works again once the limit is gone: the header and the two alarms written make three
    // rows.
    ASSERT_TRUE(events.Add(Alarm(TPlantEventKind::AlarmEnd, 1, TAlarmSide::High, 1200, 1100, 200, 0)));
    const std::vector<QStringList> rows = ReadCsvRows(EventsPath(), QLatin1Char(';'));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].value(2), QStringLiteral("Конец тревоги"));
}

}  // namespace

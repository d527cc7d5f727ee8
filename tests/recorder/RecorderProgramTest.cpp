// caloriva-rec as a process against simulated instruments: a stop by
// signal, a new file on SIGHUP, what systemd hears, a device that goes and
// comes back under the same link, a silent and a refusing instrument,
// midnight, and the exit codes.
#include "RecorderFixture.h"
#include "support/ArhFiles.h"

#include "vendrix/Vendrix.h"

#include <QDateTime>
#include <QFile>
#include <QSocketNotifier>
#include <memory>
#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A datagram socket where a notify service's messages arrive, read as they
// come as systemd reads them (a full queue would hold the sender up).
class NotifySocket {
public:
    explicit NotifySocket(const QString& path) : path_(path)
    {
        // The socket is nonblocking so that Read's loop ends when the queue is empty instead of
        // waiting. It is bound before the recorder starts, so the path exists when the first
        // message is sent.
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // address is zero-filled and at most sun_path size minus one bytes are copied, so the path
        // always ends with a zero byte.
        std::memcpy(address.sun_path, name.constData(), std::min<std::size_t>(name.size(), sizeof address.sun_path - 1));
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // The notifier drains the queue whenever the event loop runs, which keeps the sender from
        // blocking on a full queue.
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
    }
    ~NotifySocket()
    {
        // The notifier goes before the descriptor is closed, so it never watches a closed
        // descriptor.
        notifier_.reset();
        ::close(fd_);
    }

    // Every message received so far, one per datagram.
    QStringList Messages()
    {
        // Messages that arrived after the last event-loop pass are drained here, so the list is
        // complete when the test reads it after the exit.
        Read();
        return messages_;
    }

private:
    void Read()
    {
        char buffer[4096];
        ssize_t n = 0;
        // The loop ends when recv returns -1 on an empty queue; each datagram becomes one message,
        // and a datagram over 4096 bytes is cut to that size.
        while ((n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0)
            messages_ << QString::fromUtf8(buffer, int(n));
    }

    QString path_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QStringList messages_;
};

// One run covers the SIGHUP file change, the SIGTERM stop with exit code 0, and the notify
// messages.
TEST_F(RecorderTest, SignalsStartANewFileAndStopWithTheFileWhole)
{
    Pyrosim sim(QStringLiteral("Piro45"), 100);
    NotifySocket notify(exe.File(QStringLiteral("notify")));
    rec.Start({"--port", "Com1=" + sim.DevicePath()},
              {{"NOTIFY_SOCKET", exe.File(QStringLiteral("notify"))}, {"WATCHDOG_USEC", "200000"}});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"))) << rec.Output();
    EXPECT_TRUE(rec.Lines().contains(QStringLiteral("подключён: ПДР-3-01, заводской № 0042, порт Com1 (%1)")
                                         .arg(sim.DevicePath())))
        << rec.Output();
    // A predicate that is never true runs the event loop for the whole 500 ms, so the file
    // collects more than the 10 points required below.
    PumpUntil([] { return false; }, 500);

    rec.Signal(SIGHUP);
    // The first file's line is still in the list, so the new file's line is the second one.
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"), 2)) << rec.Output();
    EXPECT_EQ(rec.CountLines(QStringLiteral("(начат новый файл)")), 1) << rec.Output();
    PumpUntil([] { return false; }, 500);

    rec.Signal(SIGTERM);
    ASSERT_TRUE(rec.WaitForExit()) << rec.Output();
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Output();
    // value returns an empty string when there are no lines, so the check fails instead of reading
    // out of range.
    EXPECT_EQ(rec.Lines().value(rec.Lines().size() - 1), QStringLiteral("остановлен: сигнал SIGTERM"));
    // The stop reached the instrument before the program ended.
    EXPECT_EQ(sim.Log(), (QStringList{"1", "10", "73 01", "73 00"}));

    const QStringList files = Recordings();
    // Two files: the one recorded before SIGHUP and the one recorded after it.
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    for (const QString& file : files) {
        const TArh arh = ReadWholeRecording(Archive() + "/" + file);
        EXPECT_GT(arh.Points.size(), 10u) << file.toStdString();
        EXPECT_EQ(ToldRecords(rec, file), int(arh.Points.size())) << file.toStdString();
    }

    // READY=1 must come first and STOPPING=1 last, with the status line naming the first file's
    // full path.
    const QStringList told = notify.Messages();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.first(), QStringLiteral("READY=1"));
    EXPECT_EQ(told.last(), QStringLiteral("STOPPING=1"));
    EXPECT_GE(told.count(QStringLiteral("WATCHDOG=1")), 3) << told.join(' ').toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("STATUS=запись в ") + Archive() + "/" + files.first()))
        << told.join(' ').toStdString();
}

TEST_F(RecorderTest, DeviceBackUnderItsLinkIsRecordedIntoANewFile)
{
    // As /dev/serial/by-id names an adapter, and names it again when it is
    // plugged back.
    const QString link = exe.File(QStringLiteral("usb-Caloriva_Pyrosim_0042-if00-port0"));
    auto first = std::make_unique<Pyrosim>(QStringLiteral("Piro45"), 100);
    // The recorder is given the link, not the device, just as it would be given a by-id name.
    ASSERT_TRUE(QFile::link(first->DevicePath(), link));
    rec.Start({"--port", "Com1=" + link});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"))) << rec.Output();
    PumpUntil([] { return false; }, 500);

    // Pulled: udev takes the link away with the device.
    first.reset();
    QFile::remove(link);
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("связь потеряна: порт Com1 (%1) недоступен").arg(link))) << rec.Output();
    EXPECT_EQ(rec.CountLines(QStringLiteral("(связь с прибором прервана)")), 1) << rec.Output();
    // Pulled for a while: the search goes on with growing pauses.
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("следующий поиск через 0.4 с"))) << rec.Output();

    // The new simulator gets its own device, and the link is created again under the same name.
    Pyrosim second(QStringLiteral("Piro45"), 100);
    ASSERT_TRUE(QFile::link(second.DevicePath(), link));
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("снова подключён: ПДР-3-01, заводской № 0042, порт Com1 (%1)").arg(link)))
        << rec.Output();
    // The second "запись в файл" line belongs to the file opened after the device came back.
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"), 2)) << rec.Output();
    PumpUntil([] { return false; }, 500);
    rec.Signal(SIGTERM);
    ASSERT_TRUE(rec.WaitForExit()) << rec.Output();
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Output();
    // The second simulator's last command shows that the stop reached the device that was attached
    // at exit.
    EXPECT_EQ(second.Log().last(), QStringLiteral("73 00"));

    const QStringList files = Recordings();
    // One file from before the device was pulled and one from after it came back.
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString() << rec.Output();
    for (const QString& file : files) {
        const TArh arh = ReadWholeRecording(Archive() + "/" + file);
        EXPECT_FALSE(arh.Points.empty()) << file.toStdString();
        EXPECT_EQ(ToldRecords(rec, file), int(arh.Points.size())) << file.toStdString();
    }
}

TEST_F(RecorderTest, SilentInstrumentIsLetGoAndRecordedAgainWhenItSpeaks)
{
    Pyrosim sim(QStringLiteral("Piro45"), 100);
    rec.Start({"--port", "Com1=" + sim.DevicePath()});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"))) << rec.Output();
    PumpUntil([] { return false; }, 300);

    // A power dip: no frame and no answer for a while.
    sim.SetFaults(Pyrosim::Silent());
    // Both the faults and the stopped stream are needed, so that neither frames nor answers come.
    sim.ChangeState([](pyrosim::InstrumentState& s) { s.streaming = false; });
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("прибор молчит: нет кадров"))) << rec.Output();
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("прибор не найден на портах Com1"))) << rec.Output();
    // Both the silence and the failed search are reported, yet the break is noted exactly once.
    EXPECT_EQ(rec.CountLines(QStringLiteral("(связь с прибором прервана)")), 1) << rec.Output();

    // Clearing the faults lets the next search find the instrument again.
    sim.SetFaults({});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("снова подключён"))) << rec.Output();
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"), 2)) << rec.Output();
    PumpUntil([] { return false; }, 300);
    rec.Signal(SIGINT);
    ASSERT_TRUE(rec.WaitForExit()) << rec.Output();
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Output();
    // Started again by the recorder after the dip.
    EXPECT_EQ(sim.Log().count(QStringLiteral("73 01")), 2) << sim.Log().join(' ').toStdString();

    const QStringList files = Recordings();
    // One file from before the dip and one from after it.
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString() << rec.Output();
    for (const QString& file : files)
        EXPECT_FALSE(ReadWholeRecording(Archive() + "/" + file).Points.empty()) << file.toStdString();
}

TEST_F(RecorderTest, RefusingInstrumentIsAskedAgainWithGrowingPauses)
{
    Pyrosim sim(QStringLiteral("Piro45"), 100);
    // Only command 73 is refused, so the instrument is found but never starts measuring.
    sim.SetFaults(Pyrosim::Refusing({73}));
    rec.Start({"--port", "Com1=" + sim.DevicePath()});
    const QString refused = QStringLiteral("прибор не начал измерение: ") + vendrix::ErrorText(vendrix::ErrNotSupported);
    // Three refusals mean two pauses between them, 0.2 s and then 0.4 s, each printed once.
    ASSERT_TRUE(rec.WaitForLine(refused, 3)) << rec.Output();
    for (const char* pause : {"следующий поиск через 0.2 с", "следующий поиск через 0.4 с"})
        EXPECT_EQ(rec.CountLines(QString::fromUtf8(pause)), 1) << rec.Output();
    // A refused start leaves no file behind.
    EXPECT_TRUE(Recordings().isEmpty());

    sim.SetFaults({});
    // Once the faults are cleared, the next attempt starts recording without a restart.
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"))) << rec.Output();
    PumpUntil([] { return false; }, 300);
    rec.Signal(SIGTERM);
    ASSERT_TRUE(rec.WaitForExit()) << rec.Output();
    EXPECT_EQ(rec.ExitCode(), 0);
    const QStringList files = Recordings();
    // Only the file opened after the refusals exist.
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(ReadWholeRecording(Archive() + "/" + files.first()).Points.empty());
}

TEST_F(RecorderTest, MidnightGoesOnInTheNewDaysFolder)
{
    Pyrosim sim(QStringLiteral("Piro45"), 100);
    // The clock is set 1.5 s before midnight, so the day changes within the first seconds of
    // recording.
    rec.Start({"--port", "Com1=" + sim.DevicePath()}, {{"CALORIVA_TEST_CLOCK", "2025-12-09T23:59:58.500"}});
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("(новые сутки)"))) << rec.Output();
    // The second file is the one opened in the new day's folder.
    ASSERT_TRUE(rec.WaitForLine(QStringLiteral("запись в файл"), 2)) << rec.Output();
    PumpUntil([] { return false; }, 300);
    rec.Signal(SIGTERM);
    ASSERT_TRUE(rec.WaitForExit()) << rec.Output();

    const QStringList files = Recordings();
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    // Folders are named by day and files by their start time within it, so the first file starts
    // at 23:59:58 and the second just after 00:00:00.
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("09.12.25/23.59.5"))) << files[0].toStdString();
    EXPECT_TRUE(files[1].startsWith(QStringLiteral("10.12.25/00.00.0"))) << files[1].toStdString();
    // Each folder holds its own day: the evening up to midnight, then the
    // first seconds of the next day.
    for (const TArhLine& p : ReadWholeRecording(Archive() + "/" + files[0]).Points)
        EXPECT_GT(p.Time, QTimeToDateTime(QTime(23, 59, 58)));
    const TArh morning = ReadWholeRecording(Archive() + "/" + files[1]);
    EXPECT_FALSE(morning.Points.empty());
    for (const TArhLine& p : morning.Points)
        EXPECT_LT(p.Time, QTimeToDateTime(QTime(0, 1)));
}

TEST_F(RecorderTest, ExportConvertsRecordingsIntoTablesAndNamesWhatItCouldNot)
{
    const QString file = Archive() + QStringLiteral("/13.12.26/14.05.33.prv");
    // A valid recording with a single point; its value 1051.586 shows up below with five decimals.
    WriteRecordedArh(file, ArhMode(QStringLiteral("Температура"), {QStringLiteral("Т")}, {QStringLiteral("°C")}),
                     {{1, QTimeToDateTime(QTime(14, 5, 33, 120)), 1051.586}});
    const QString broken = Archive() + QStringLiteral("/13.12.26/broken.prv");
    // A file that cannot be read as a recording, so export has to name it and skip it.
    exe.WriteFile(QStringLiteral("Arhiv/13.12.26/broken.prv"), "Т\r\n1\r\nA\r\nB\r\n    1  0.5  1,5\r\n");
    const QString tables = exe.File(QStringLiteral("tables"));

    rec.Start({QStringLiteral("export"), QStringLiteral("--to"), QStringLiteral("csv"), QStringLiteral("--out"), tables,
               file, broken});
    ASSERT_TRUE(rec.WaitForExit()) << rec.Output();
    // Exit code 1 because one of the two inputs failed; the readable one is still converted.
    EXPECT_EQ(rec.ExitCode(), 1) << rec.Output();
    EXPECT_NE(QString::fromStdString(rec.Output()).indexOf(broken), -1) << rec.Output();

    QFile csv(tables + QStringLiteral("/14.05.33.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << rec.Output();
    // The header is the name with its unit in brackets; the time is written as ISO with
    // milliseconds, and 1051.586 becomes 1051.58600.
    EXPECT_EQ(csv.readAll().toStdString(), "time,Т (°C)\n2026-12-13T14:05:33.120,1051.58600\n");
    EXPECT_FALSE(QFile::exists(tables + QStringLiteral("/broken.csv")));
}

// One wrong or special start of the program: its arguments, the settings written into the folder,
// the expected exit code and a piece of text the program must print.
struct ExitCase {
    const char* name;
    QStringList arguments;
    QByteArray settings;
    int code;
    // Output already joins both streams, so the text may appear on either one.
    const char* says;   // on standard output or standard error
};

// Makes gtest print the case name instead of the bytes of the struct.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class RecorderExit : public RecorderTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(RecorderExit, CodeSaysWhatEndedIt)
{
    const ExitCase& c = GetParam();
    // Most cases pass empty settings; WrongPortSetting writes a Ports line that names a port
    // outside Com1..Com4.
    PrepareRecorderFolder(exe, c.settings);
    rec.Start(c.arguments);
    ASSERT_TRUE(rec.WaitForExit()) << rec.Output();
    EXPECT_EQ(rec.ExitCode(), c.code) << rec.Output();
    EXPECT_NE(QString::fromStdString(rec.Output()).indexOf(QString::fromUtf8(c.says)), -1) << rec.Output();
}

// Codes in these cases: 0 for help, 1 for a file that could not be exported, 2 for a wrong
// argument, setting or command, 3 for an archive that cannot be created, 4 for a run whose time
// ran out with no instrument. Each test is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Program, RecorderExit,
    ::testing::Values(
        ExitCase{"Help", {"--help"}, {}, 0, "Коды завершения:"},
        ExitCase{"UnknownOption", {"--fast"}, {}, 2, "неизвестный параметр \"--fast\""},
        ExitCase{"WrongDuration", {"--for", "soon"}, {}, 2, "--for \"soon\""},
        ExitCase{"WrongPort", {"--port", "Com9=/dev/ttyS0"}, {}, 2, "Неверный параметр --port"},
        ExitCase{"WrongPortSetting", {}, "Ports=Com1,Com7\r\n", 2, "\"Com7\" не порт Com1..Com4"},
        ExitCase{"Subcommand", {"convert"}, {}, 2, "неизвестная команда \"convert\""},
        ExitCase{"ExportHelp", {"export", "--help"}, {}, 0, "caloriva-rec export --to csv|xlsx"},
        ExitCase{"ExportWithoutFormat", {"export", "a.prv"}, {}, 2, "не указан формат"},
        ExitCase{"ExportOfAMissingFile", {"export", "--to", "csv", "/nonexistent/a.prv"}, {}, 1,
                 "/nonexistent/a.prv"},
        ExitCase{"ArchiveThatCannotBe", {"--archive", "/dev/null/Arhiv"}, {}, 3, "/dev/null/Arhiv"},
        ExitCase{"NoInstrumentWithinTheTime", {"--port", "Com1=/dev/caloriva-none", "--for", "1s"}, {}, 4,
                 "остановлен: истекло время работы"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

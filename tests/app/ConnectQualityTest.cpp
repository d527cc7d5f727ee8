// The connection quality window: its four labels from the decoder's
// counters, the warning after a second of silence, and the window opened by
// its command while a simulated instrument streams.
#include "MainWindowFixture.h"

#include "app/ConnectQuality.h"
#include "plugins/ModalWatcher.h"
#include "sim/InstrumentWire.h"

#include <QPushButton>

namespace {

// Compared character for character, including the double space.
const QString kWarning = QStringLiteral(
    "Внимание! После получения последнего пакета прошло более 1 секунды. Возможно  нарушена связь с прибором.");

// The decoder of the application-wide state on a clock the test moves.
class ConnectQualityWindow : public ::testing::Test {
protected:
    // The clock function reads the member, so At() moves the time the window and the decoder see.
    void SetUp() override
    {
        InitAppState();
        SetClock([this] { return clock; });
    }
    void TearDown() override
    {
        // The clock is cleared before the application state is released.
        SetClock({});
        DoneAppState();
    }

    void At(const QTime& time) { clock = QDateTime(QDate(2025, 12, 9), time); }
    // Feeds one encoded frame with value 1000 byte by byte. A bad frame has the lowest bit of one
    // byte flipped, and the decoder counts it as skipped rather than received (9 and 1 below).
    void Frame(bool good = true)
    {
        auto frame = pyrosim::EncodeFrame(0, 1, 1000.0);
        if (!good)
            frame[6] ^= 0x01;
        for (std::uint8_t b : frame)
            ComBuf->AddByte(b);
    }
    static bool Warned(const TConnectQuality& w) { return !w.WarningLabel->isHidden(); }

    QDateTime clock;
};

TEST_F(ConnectQualityWindow, NothingReceivedShowsTheTimeOfDayMidnightAndTheWarning)
{
    At(QTime(14, 5, 7));
    // Zero counters: nothing received, so the last-packet label shows 00:00:00.
    ComBuf->ResetCounters();
    TConnectQuality window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Качество связи"));
    EXPECT_EQ(window.TimeLabel->text(), QStringLiteral("14:05:07"));
    EXPECT_EQ(window.ResNumLabel->text(), QStringLiteral("0"));
    EXPECT_EQ(window.SkipNumLabel->text(), QStringLiteral("0"));
    EXPECT_EQ(window.LastTimeLabel->text(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(Warned(window));

    At(QTime(14, 5, 8));
    // With nothing received, the first tick already shows the warning and makes the window taller.
    window.Timer1Timer();
    EXPECT_EQ(window.TimeLabel->text(), QStringLiteral("14:05:08"));
    EXPECT_TRUE(Warned(window));
    EXPECT_EQ(window.WarningLabel->text(), kWarning);
    EXPECT_EQ(window.height(), TConnectQuality::kWarningHeight);
}

TEST_F(ConnectQualityWindow, WarningFollowsTheGapsInTheStream)
{
    At(QTime(10, 0, 0));
    ComBuf->ResetCounters();
    TConnectQuality window;
    // A frame every 100 ms for a second, one of them spoilt on the line.
    for (int k = 1; k <= 10; ++k) {
        At(QTime(10, 0, 0).addMSecs(100 * k));
        Frame(k != 4);
    }
    At(QTime(10, 0, 1, 50));
    window.Timer1Timer();
    EXPECT_FALSE(Warned(window));
    EXPECT_EQ(window.height(), TConnectQuality::kQuietHeight);
    // Ten frames: nine decoded and one skipped. The last packet at 10:00:01.000 shows as 10:00:01.
    EXPECT_EQ(window.ResNumLabel->text(), QStringLiteral("9"));
    EXPECT_EQ(window.SkipNumLabel->text(), QStringLiteral("1"));
    EXPECT_EQ(window.LastTimeLabel->text(), QStringLiteral("10:00:01"));

    // Silence: under a second since the last byte, then over.
    At(QTime(10, 0, 1, 900));
    // 0.9 s after the last frame, then 1.2 s, so only the second tick warns.
    window.Timer1Timer();
    EXPECT_FALSE(Warned(window));
    At(QTime(10, 0, 2, 200));
    window.Timer1Timer();
    EXPECT_TRUE(Warned(window));
    EXPECT_EQ(window.height(), TConnectQuality::kWarningHeight);

    // Bytes again: hidden at the next tick.
    At(QTime(10, 0, 2, 500));
    Frame();
    At(QTime(10, 0, 3));
    window.Timer1Timer();
    EXPECT_FALSE(Warned(window));
    EXPECT_EQ(window.height(), TConnectQuality::kQuietHeight);
    // With frames, the time label counts from the first frame at 10:00:00.1: 2.9 s at 10:00:03,
    // shown truncated to whole seconds.
    EXPECT_EQ(window.TimeLabel->text(), QStringLiteral("00:00:02"));
    EXPECT_EQ(window.ResNumLabel->text(), QStringLiteral("10"));
}

TEST_F(ConnectQualityWindow, ReceiveTimeOfADayOrMoreWrapsLikeATimeOfDay)
{
    At(QTime(8, 0, 0));
    ComBuf->ResetCounters();
    Frame();
    clock = QDateTime(QDate(2025, 12, 10), QTime(9, 30, 15));
    // From 08:00 on 9 December to 09:30:15 the next day is 25:30:15, shown as 01:30:15. Exactly
    // three days later it reads 00:00:00.
    EXPECT_EQ(ConnectQualityTexts(*ComBuf, Now()).Time, QStringLiteral("01:30:15"));
    clock = QDateTime(QDate(2025, 12, 12), QTime(8, 0, 0));
    EXPECT_EQ(ConnectQualityTexts(*ComBuf, Now()).Time, QStringLiteral("00:00:00"));
}

class ConnectQualityCommand : public MainWindowTest {};

TEST_F(ConnectQualityCommand, NumbersGrowWhileOpenAndTheWarningComesWhenTheInstrumentFallsSilent)
{
    // A simulated instrument on port 1 that streams frames.
    Pyrosim& sim = SimOn(1, QStringLiteral("Piro21"), {}, 50);
    StartAndScan();
    ASSERT_TRUE(main->actConnectQuolity->isEnabled());
    main->actStartExecute();

    QString receivedEarly, receivedLate;
    // These start opposite to the expected results, so the test fails if the window never opened.
    bool warnedWhileStreaming = true, warnedWhenSilent = false;
    ModalWatcher watcher([&](QWidget& modal) {
        auto* window = qobject_cast<TConnectQuality*>(&modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->parentWidget(), main);
        // The window's own timer fills the labels while frames arrive.
        QDeadlineTimer streaming(6000);
        // Waits up to 6 s for more than 20 received frames with no warning.
        do {
            ProcessEventsFor(50);
            receivedEarly = window->ResNumLabel->text();
            warnedWhileStreaming = !window->WarningLabel->isHidden();
        } while ((receivedEarly.toInt() <= 20 || warnedWhileStreaming) && !streaming.hasExpired());
        // Streaming stops, and the window must warn within 6 s.
        sim.ChangeState([](pyrosim::InstrumentState& s) { s.streaming = false; });
        QDeadlineTimer deadline(6000);
        while (window->WarningLabel->isHidden() && !deadline.hasExpired())
            ProcessEventsFor(50);
        warnedWhenSilent = !window->WarningLabel->isHidden();
        receivedLate = window->ResNumLabel->text();
        // The window is modal, so trigger() below returns only after this button closes it.
        ClickButton(modal, QStringLiteral("Закрыть"));
    });
    main->actConnectQuolity->trigger();

    EXPECT_EQ(watcher.Seen(), 1);
    EXPECT_GT(receivedEarly.toInt(), 20) << receivedEarly.toStdString();
    EXPECT_GE(receivedLate.toInt(), receivedEarly.toInt());
    EXPECT_FALSE(warnedWhileStreaming);
    EXPECT_TRUE(warnedWhenSilent);
    EXPECT_TRUE(IsMeasuring);
    // Closing deletes the window, and measuring goes on.
    EXPECT_EQ(main->findChildren<TConnectQuality*>().size(), 0);
}

}  // namespace

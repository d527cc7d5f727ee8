// The live display with decoded values handed to the window's handlers:
// the graph's size limit, the indicator's pacing and precision, the status
// lamps, the extremes and clearing the results.
#include "MainWindowFixture.h"

#include "sim/InstrumentWire.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLCDNumber>
#include <QThread>

namespace {

// Drives the main window's display handlers directly, without an instrument. Values, statuses,
// extremes and raw received bytes are handed straight to the handlers the window attaches to
// ComBuf and the port. The test then reads back the indicator's digits, the lamps, the labels and
// the graph lines. The fixture pins the program's clock to a fixed moment that tests may move
// forward. It creates both windows without running the first show, so no port scan takes place.
class LiveDisplay : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The clock function reads `clock` on each call, so a test that later changes `clock` also
        // moves the program's time.
        SetClock([this] { return clock; });
        CreateWindows();
    }

    // Calls the handler with the shared ComBuf as sender and the channel narrowed to the handler's
    // byte type.
    void Value(int channel, double value) { main->ComBufValue(ComBuf, std::uint8_t(channel), value); }

    // Lets the indicator's ten ticks of 10 ms pass, so that the next value
    // on channel 1 shows.
    void WaitForTenTicks()
    {
        // Without a measurement the tick timer has never been started, and TickCount could not
        // reach ten.
        if (!main->TickTimer.isValid())
            main->TickTimer.start();
        ASSERT_TRUE(PumpUntil([this] { return main->TickCount() >= 10; }));
    }

    std::array<int, 4> Counts() const { return {LineCount(1), LineCount(2), LineCount(3), LineCount(4)}; }

    QDateTime clock{QDate(2025, 12, 9), QTime(14, 5, 0)};
};

TEST_F(LiveDisplay, GraphLinesAreClearedTogetherWhenOneOutgrowsMaxPoint)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> values;
        std::array<int, 4> counts;
        double lastOfItsLine;
    };
    const Case cases[] = {
        {"up to MaxPoint + 1 points stay", {{1, 1}, {1, 2}, {1, 3}, {1, 4}}, {4, 0, 0, 0}, 4},
        {"the fifth value on channel 1 is then alone",
         {{2, 10}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}, {1, 0, 0, 0}, 5},
        {"a value on another channel clears too", {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {3, 7}}, {0, 0, 1, 0}, 7},
        {"lines below the limit keep growing", {{1, 1}, {2, 2}, {1, 3}, {2, 4}, {1, 5}, {4, 6}}, {3, 2, 0, 1}, 6},
    };
    // With MaxPoint 3 a line may hold up to 4 points. The value that would make any line exceed
    // that clears all four lines, and that value then starts its own line alone. In the second
    // case, after one value on channel 2 and four on channel 1, the counts are {4, 1, 0, 0}. The
    // fifth value on channel 1 clears everything, giving {1, 0, 0, 0}.
    MaxPoint = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty lines so that counts from the previous case do not carry
        // over.
        for (int ch = 1; ch <= 4; ++ch)
            graph->Line(ch)->Clear();
        for (const auto& [channel, value] : c.values)
            Value(channel, value);
        EXPECT_EQ(Counts(), c.counts);
        // The last value must be the last point of its own line. This shows the clearing happens
        // before that value is added, not after.
        const int lastChannel = c.values.back().first;
        ASSERT_GT(LineCount(lastChannel), 0);
        EXPECT_DOUBLE_EQ(graph->Line(lastChannel)->YValue(LineCount(lastChannel) - 1), c.lastOfItsLine);
    }
}

TEST_F(LiveDisplay, IndicatorWaitsTenTicksWhileTheGraphTakesEveryValue)
{
    const QString labelBefore = graph->TemperatureLabel()->text();
    QElapsedTimer sinceStart;
    sinceStart.start();
    main->TickTimer.start();  // as a measurement starts
    // Both values arrive before ten ticks have passed, so only the graph line takes them.
    Value(1, 101.5);
    Value(1, 102.5);
    // Only a machine that stalled for 100 ms may have refreshed already.
    if (sinceStart.elapsed() < 100) {
        EXPECT_EQ(IndicatorText(), QString());
        EXPECT_EQ(graph->TemperatureLabel()->text(), labelBefore);
    }
    EXPECT_EQ(LineCount(1), 2);

    WaitForTenTicks();
    // Other channels never reach the indicator, nor use up the ticks.
    const QString before = IndicatorText();
    Value(2, 555.0);
    EXPECT_EQ(IndicatorText(), before);
    EXPECT_GE(main->TickCount(), 10u);
    QElapsedTimer sinceRefresh;
    sinceRefresh.start();
    Value(1, 103.25);
    EXPECT_EQ(IndicatorText(), QStringLiteral("103.25"));
    EXPECT_EQ(graph->TemperatureLabel()->text(), QStringLiteral("103.25°C"));
    // A refresh restarts the tick count, so it can be no larger than the whole 10 ms periods since
    // the refresh. For example, 25 ms after the refresh allows at most 2 ticks.
    EXPECT_LE(main->TickCount(), unsigned(sinceRefresh.elapsed() / 10));

    // Coming right after a refresh, this value is only graphed unless 100 ms have already passed.
    Value(1, 104.0);
    if (sinceRefresh.elapsed() < 100) {
        EXPECT_EQ(IndicatorText(), QStringLiteral("103.25"));
    }
    EXPECT_EQ(LineCount(1), 4);
    EXPECT_EQ(LineCount(2), 1);
}

// A stream far faster than the indicator: every value reaches the graph,
// the indicator follows at most every 100 ms and never falls silent.
TEST_F(LiveDisplay, IndicatorFollowsAFastStreamAtMostEveryHundredMilliseconds)
{
    // Brackets the moment of a refresh between two readings of the test's own clock.
    struct Refresh {
        qint64 before;  // the test's clock just before the value was handed over
        qint64 after;   // and just after
    };
    std::vector<Refresh> refreshes;
    QElapsedTimer clockOfTest;
    clockOfTest.start();
    main->TickTimer.start();
    QDeadlineTimer deadline(10000);
    int values = 0;
    // Hands over a value about every 4 ms until four refreshes have been seen or 10 s have passed.
    while (refreshes.size() < 4 && !deadline.hasExpired()) {
        const QString shown = IndicatorText();
        const qint64 before = clockOfTest.elapsed();
        Value(1, 200.0 + ++values);
        const qint64 after = clockOfTest.elapsed();
        // Each value is one more than the last, so every refresh changes the digits and is
        // counted.
        if (IndicatorText() != shown)
            refreshes.push_back({before, after});
        QThread::msleep(4);
    }
    ASSERT_EQ(refreshes.size(), 4u) << "the indicator stopped following the values";
    // The first refresh needs ten 10 ms ticks since the timer started.
    EXPECT_GE(refreshes[0].after, 100);
    for (std::size_t i = 1; i < refreshes.size(); ++i)
        EXPECT_GE(refreshes[i].after - refreshes[i - 1].before, 100) << "refresh " << i;
    // However few values the indicator showed, the graph kept every one of them.
    EXPECT_EQ(LineCount(1), values);
}

// Every value a frame can carry shows whole, with its sign, at every
// precision: the decimal point takes no digit position of its own.
TEST_F(LiveDisplay, IndicatorAndTemperatureLabelShowEveryValueWholeAtEveryPrecision)
{
    struct Case {
        double value;
        const char* texts[4];  // precision 0 to 3
    };
    // The cases cover rounding half up at precision 0 (25.5 gives 26, -273.25 gives -273) and zero
    // padding (-273.25 at precision 3 gives -273.250). They also cover the largest magnitudes
    // tested with both signs, whose four integer digits, sign and three decimals must all fit.
    const Case cases[] = {
        {1234.567, {"1235", "1234.6", "1234.57", "1234.567"}},
        {8388.607, {"8389", "8388.6", "8388.61", "8388.607"}},
        {-8388.607, {"-8389", "-8388.6", "-8388.61", "-8388.607"}},
        {-1234.567, {"-1235", "-1234.6", "-1234.57", "-1234.567"}},
        {-273.25, {"-273", "-273.3", "-273.25", "-273.250"}},
        {25.5, {"26", "25.5", "25.50", "25.500"}},
        {0.0, {"0", "0.0", "0.00", "0.000"}},
    };
    main->show();
    for (const Case& c : cases) {
        for (int precision = 0; precision <= 3; ++precision) {
            SCOPED_TRACE(std::to_string(c.value) + " at precision " + std::to_string(precision));
            main->SetPrecision(precision);
            // Each value waits out the ten ticks after a precision change; otherwise it would only
            // be graphed and the old text would remain.
            WaitForTenTicks();
            Value(1, c.value);
            const QString text = QString::fromLatin1(c.texts[precision]);
            EXPECT_EQ(IndicatorText(), text);
            EXPECT_EQ(graph->TemperatureLabel()->text(), text + QStringLiteral("°C"));
        }
    }
}

TEST_F(LiveDisplay, PrecisionComesFromTheSettingsFile)
{
    exe.WriteFile(QStringLiteral("ini/ProgSet.ini"), "[Precision]\r\nNums=0\r\n");
    // SetUp already created windows that read the old settings, so they are released before new
    // ones are created to read Nums=0.
    windows = TStartupWindows();
    CreateWindows();
    EXPECT_EQ(main->Precision(), 0);
    // At precision 0, 1234.567 rounds to 1235.
    EXPECT_EQ(main->FormatValue(1234.567), QStringLiteral("1235"));
}

TEST_F(LiveDisplay, StatusLightsTheLampsOfBothWindows)
{
    main->ComBufStatus(ComBuf, 0x3F);
    // The second status replaces the first instead of adding to it: the lamps end up as the second
    // status alone lights them, on both windows.
    main->ComBufStatus(ComBuf, 0x21);
    for (int n = 1; n <= 6; ++n) {
        const bool lit = n == 1 || n == 6;
        EXPECT_EQ(main->RSPLed[std::size_t(n - 1)]->Lit(), lit) << n;
        EXPECT_EQ(graph->RSPLed(n)->Lit(), lit) << n;
    }
}

TEST_F(LiveDisplay, ExtremesOnBothWindowsAndWhatClearingKeeps)
{
    main->SetPrecision(2);
    main->ComBufMax(ComBuf, 25.5);
    main->ComBufMin(ComBuf, -3.25);
    // At precision 2 each extreme shows as its caption, three spaces, the value with two decimals
    // and °C.
    const QString tmax = QStringLiteral("Tmax   25.50°C");
    const QString tmin = QStringLiteral("Tmin   -3.25°C");
    EXPECT_EQ(main->TmaxLabel->text(), tmax);
    EXPECT_EQ(graph->TmaxLabel()->text(), tmax);
    EXPECT_EQ(main->TminLabel->text(), tmin);
    EXPECT_EQ(graph->TminLabel()->text(), tmin);

    WaitForTenTicks();
    Value(1, 20.0);
    Value(2, 30.0);
    TGraphAxis& axis = graph->Graph()->BottomAxis();
    const double start = QDateTimeToDateTime(clock);
    // Places the time axis a quarter of a day wide, ending a quarter of a day before the clock, so
    // that clearing must visibly move it.
    axis.SetMinMax(start - 0.5, start - 0.25);
    // Moving the clock an hour on lets the check tell the new "now" apart from the start moment.
    clock = clock.addSecs(3600);
    main->actClearExecute();

    EXPECT_EQ(main->TmaxLabel->text(), QStringLiteral("Tmax"));
    EXPECT_EQ(main->TminLabel->text(), QStringLiteral("Tmin"));
    // Clearing resets the main window's extremes but leaves the graph window's labels as they
    // were.
    EXPECT_EQ(graph->TmaxLabel()->text(), tmax);
    EXPECT_EQ(graph->TminLabel()->text(), tmin);
    EXPECT_EQ(IndicatorText(), QString());
    EXPECT_EQ(Counts(), (std::array<int, 4>{0, 0, 0, 0}));
    const double now = QDateTimeToDateTime(clock);
    // After clearing, the axis starts at the current clock and keeps its width of 0.25.
    EXPECT_NEAR(axis.Min(), now, 1e-9);
    EXPECT_NEAR(axis.Max() - axis.Min(), 0.25, 1e-9);
    // With no points left there is nothing to save or export.
    EXPECT_FALSE(main->actFileSave->isEnabled());
    EXPECT_FALSE(main->actExcelExport->isEnabled());
    EXPECT_FALSE(main->actCsvExport->isEnabled());
    EXPECT_FALSE(main->actXlsxExport->isEnabled());
    // The extremes held by ComBuf go back to its reset values too, not only the labels.
    EXPECT_DOUBLE_EQ(ComBuf->Max(), TComBuf::MaxResetValue);
    EXPECT_DOUBLE_EQ(ComBuf->Min(), TComBuf::MinResetValue);

    // The clear buttons reset one extreme each, on the main window only.
    main->ComBufMax(ComBuf, 99.0);
    main->ComBufMin(ComBuf, 1.0);
    main->btnClearTmaxClick();
    EXPECT_EQ(main->TmaxLabel->text(), QStringLiteral("Tmax"));
    EXPECT_EQ(main->TminLabel->text(), QStringLiteral("Tmin   1.00°C"));
    EXPECT_EQ(graph->TmaxLabel()->text(), QStringLiteral("Tmax   99.00°C"));
    main->btnClearTminClick();
    EXPECT_EQ(main->TminLabel->text(), QStringLiteral("Tmin"));
    EXPECT_EQ(graph->TminLabel()->text(), QStringLiteral("Tmin   1.00°C"));
}

TEST_F(LiveDisplay, GraphCommandShowsTheGraphWindow)
{
    // CreateWindows did not show anything, so the graph window starts hidden.
    ASSERT_FALSE(graph->isVisible());
    main->actGraphExecute();
    EXPECT_TRUE(graph->isVisible());
    // The graph command must also restore a minimized graph window, not just leave it visible.
    graph->showMinimized();
    main->actGraphExecute();
    EXPECT_TRUE(graph->isVisible());
    EXPECT_FALSE(graph->isMinimized());
}

TEST_F(LiveDisplay, ReceivedBytesReachTheDecoderInOrder)
{
    TPirometr* model = nullptr;
    SetPirometr(std::make_unique<TPirometr>());
    model = Pirometr();
    // Starting with the link marked dead shows that received bytes alone mark it alive again.
    model->LinkAlive = false;
    std::vector<std::pair<int, double>> seen;
    // Records each decoded value with its channel, so the test can check order and contents.
    ComBuf->OnValue = [&seen](TComBuf*, std::uint8_t ch, double v) { seen.emplace_back(ch, v); };

    QByteArray bytes;
    for (const auto& [channel, value] : {std::pair<int, double>{1, 1234.567}, {2, -5.5}}) {
        const auto frame = pyrosim::EncodeFrame(0x01, channel, value);
        bytes.append(reinterpret_cast<const char*>(frame.data()), int(frame.size()));
    }
    // Split inside the second frame: the decoder keeps what it has.
    main->cpDRVReceiveData(main->cpDRV, bytes.left(10));
    // An empty chunk between the two halves must neither lose the partial frame nor produce a
    // value.
    main->cpDRVReceiveData(main->cpDRV, QByteArray());
    main->cpDRVReceiveData(main->cpDRV, bytes.mid(10));

    EXPECT_TRUE(model->LinkAlive);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 1);
    EXPECT_DOUBLE_EQ(seen[0].second, 1234.567);
    EXPECT_EQ(seen[1].first, 2);
    EXPECT_DOUBLE_EQ(seen[1].second, -5.5);
    // The handler captures the local `seen`, so it is removed before the vector goes out of scope.
    ComBuf->OnValue = nullptr;
}

}  // namespace

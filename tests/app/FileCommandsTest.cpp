// The loader of recorded files into the graph and the open and save
// commands of the main window.
#include "FileCommandsFixture.h"

#include "app/ArhivCommands.h"
#include "graph/ZoomRules.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>

namespace {
// Times are fractions of a day, so one second is 1/86400.
constexpr double kSec = 1.0 / 86400.0;

// The channel is narrowed to a byte, so the test can also write channel 255.
TArhLine P(int ch, double time, double value) { return {static_cast<std::uint8_t>(ch), time, value}; }
}  // namespace

// Channels 0, 5 and 255 are dropped, while channel 3 is loaded even though the header names only
// two lines.
TEST_F(FileCommandsTest, LoadPutsEachPointOnTheLineOfItsChannelAndSkipsOtherChannels)
{
    const QString path = dir.File("Arhiv/in.prv");
    WriteArh(path, TwoLineMode(),
             {P(1, 0.5, 10), P(2, 0.5, 20), P(5, 0.5, 99), P(0, 0.5, 98), P(1, 0.5625, 11),
              P(3, 0.5, 30), P(2, 0.5625, 21), P(255, 0.5, 97)});

    Main().LoadArhToGraph(path);

    EXPECT_EQ(PointsOf(1), (std::vector<std::pair<double, double>>{{0.5, 10}, {0.5625, 11}}));
    EXPECT_EQ(PointsOf(2), (std::vector<std::pair<double, double>>{{0.5, 20}, {0.5625, 21}}));
    EXPECT_EQ(PointsOf(3), (std::vector<std::pair<double, double>>{{0.5, 30}}));
    EXPECT_EQ(Line(4).Count(), 0);
    EXPECT_TRUE(FileLoaded);
    EXPECT_TRUE(Main().actFileSave->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is left on";
    // Every line is expected to have its updating resumed after the load, so none stays suspended.
    for (int ch = 1; ch <= 4; ++ch)
        EXPECT_FALSE(Line(ch).Updating()) << "line " << ch << " still suspended";
    EXPECT_TRUE(responder.shown.empty());
}

// All four lines hold a point first; the load must clear each of them, even those the file has no
// points for.
TEST_F(FileCommandsTest, LoadReplacesThePointsTheGraphHeld)
{
    for (int ch = 1; ch <= 4; ++ch)
        Line(ch).AddXY(0.1, 1);
    const QString path = dir.File("Arhiv/in.prv");
    WriteArh(path, TwoLineMode(), {P(2, 0.5, 20)});

    Main().LoadArhToGraph(path);

    EXPECT_EQ(Line(1).Count(), 0);
    EXPECT_EQ(PointsOf(2), (std::vector<std::pair<double, double>>{{0.5, 20}}));
    EXPECT_EQ(Line(3).Count(), 0);
    EXPECT_EQ(Line(4).Count(), 0);
}

// The instrument's mode has four lines but the file's two-line header decides the rows: rows 3 and
// 4 are hidden and their lines made inactive, and the titles and units come from the file.
TEST_F(FileCommandsTest, TwoLineHeaderShowsTwoRowsTitledByTheFileWhateverTheInstrumentsMode)
{
    auto model = std::make_unique<TPirometr>();
    model->GModes.GMods = {Mode("Четыре", {"a", "b", "c", "d"}, {"1", "2", "3", "4"})};
    model->GModes.GModsCount = 1;
    model->GModes.ActiveGMode = 0;
    SetPirometr(std::move(model));
    Graph().FillLines(Pirometr()->GModes.GMods[0]);
    const QString path = dir.File("Arhiv/two.prv");
    WriteArh(path, TwoLineMode(), {P(1, 0.5, 1), P(2, 0.5, 2)});

    Main().LoadArhToGraph(path);

    for (int i = 1; i <= 4; ++i) {
        const bool shown = i <= 2;
        EXPECT_EQ(!Graph().GLine(i).ShowBox->isHidden(), shown) << "row " << i;
        EXPECT_EQ(!Graph().GLine(i).ShiftButton->isHidden(), shown) << "row " << i;
        EXPECT_EQ(Line(i).Active(), shown) << "line " << i;
    }
    EXPECT_EQ(Graph().GLine(1).ShowBox->text(), QStringLiteral("Канал А"));
    EXPECT_EQ(Graph().GLine(2).ShowBox->text(), QStringLiteral("Канал Б"));
    EXPECT_EQ(Graph().GLine(2).Dim, QStringLiteral("мА"));
}

// The expected spans show snapping around the fitted centre: 30 s widens to 60 s, 5 s and a single
// point to 10 s, 15 s to 20 s; a value spread of 30 becomes 50, 0.004 and 0 become 0.01, and 1
// stays 1. When only hidden lines have points, the fit uses them.
TEST_F(FileCommandsTest, LoadFitsTheAxesToTheDrawnLinesAndSnapsTheSpans)
{
    struct Case {
        const char* name;
        std::vector<TArhLine> points;
        TAxisRange time;    // the fitted range before snapping
        TAxisRange value;
        double timeSpan;    // after snapping
        double valueSpan;
    };
    const Case cases[] = {
        {"thirty seconds from 100 to 130", {P(1, 0.5, 100), P(1, 0.5 + 30 * kSec, 130)},
         {0.5, 0.5 + 30 * kSec}, {100, 130}, 60 * kSec, 50},
        // Line 3 lies outside the two-line header: its points are hidden and
        // do not stretch the axes.
        {"hidden line left out", {P(1, 0.5, 100), P(1, 0.5 + 5 * kSec, 100.004), P(3, 0.9, 5000)},
         {0.5, 0.5 + 5 * kSec}, {100, 100.004}, 10 * kSec, 0.01},
        {"a single point", {P(2, 0.25, 42)}, {0.25, 0.25}, {42, 42}, 10 * kSec, 0.01},
        {"only hidden points", {P(4, 0.75, 7), P(4, 0.75 + 15 * kSec, 8)},
         {0.75, 0.75 + 15 * kSec}, {7, 8}, 20 * kSec, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.File("Arhiv/fit.prv");
        // The same path serves every case, so the old file is removed before the next one is
        // written.
        QFile::remove(path);
        WriteArh(path, TwoLineMode(), c.points);

        Main().LoadArhToGraph(path);

        const TGraphAxis& bottom = Graph().Graph()->BottomAxis();
        const TGraphAxis& left = Graph().Graph()->LeftAxis();
        // Span and centre are compared rather than bounds, because snapping widens the range
        // around the fitted centre.
        EXPECT_NEAR(bottom.Max() - bottom.Min(), c.timeSpan, 1e-6 * kSec);
        EXPECT_NEAR((bottom.Min() + bottom.Max()) / 2, (c.time.Min + c.time.Max) / 2, 1e-6 * kSec);
        EXPECT_NEAR(left.Max() - left.Min(), c.valueSpan, 1e-9);
        EXPECT_NEAR((left.Min() + left.Max()) / 2, (c.value.Min + c.value.Max) / 2, 1e-9);
    }
}

TEST_F(FileCommandsTest, LoadOrdersARecordingThatRunsPastMidnight)
{
    const QString path = dir.File("Arhiv/night.prv");
    // As day fractions these are 22:30, 00:00 and 01:30; the expected order is by time value only,
    // so the 22:30 point ends up last.
    WriteArh(path, TwoLineMode(), {P(1, 0.9375, 1), P(1, 0.0, 2), P(1, 0.0625, 3)});

    Main().LoadArhToGraph(path);

    // The line keeps its points in time order, so nothing is lost on the way.
    EXPECT_EQ(PointsOf(1), (std::vector<std::pair<double, double>>{{0.0, 2}, {0.0625, 3}, {0.9375, 1}}));
}

TEST_F(FileCommandsTest, AFileThatCannotBeReadReportsItsErrorAndLeavesGraphAndModelAsTheyWere)
{
    const QString good = dir.File("Arhiv/good.prv");
    WriteArh(good, TwoLineMode(), {P(1, 0.5, 10), P(2, 0.5, 20)});
    struct Case {
        const char* name;
        QString path;
        QString message;   // empty: any platform message
    };
    dir.WriteFile("Arhiv/comma.prv", StringToCp1251("Режим\r\n1\r\nT\r\nC\r\n1   0.5   1,5\r\n"));
    dir.WriteFile("Arhiv/letters.prv", "M\r\n1\r\nT\r\nC\r\n1 abc 2\r\n");
    const Case cases[] = {
        {"decimal comma", dir.File("Arhiv/comma.prv"),
         "Файл " + dir.File("Arhiv/comma.prv") + " не является файлом архива или повреждён: строка 5 - ожидалось число."},
        {"not a number", dir.File("Arhiv/letters.prv"),
         "Файл " + dir.File("Arhiv/letters.prv") + " не является файлом архива или повреждён: строка 5 - ожидалось число."},
        {"missing file", dir.File("Arhiv/none.prv"), QString()},
    };
    for (bool withModel : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withModel ? " with a model" : " without a model"));
            // Loading the good file with no model in place creates one, so the "with a model" pass
            // has a model to keep, and the other pass clears it again.
            SetPirometr(nullptr);
            Main().LoadArhToGraph(good);
            if (!withModel)
                SetPirometr(nullptr);
            TPirometr* before = Pirometr();
            // Cleared here so the check below shows that a failed load does not set it.
            FileLoaded = false;
            responder.shown.clear();

            Main().LoadArhToGraph(c.path);

            ASSERT_EQ(responder.shown.size(), 1u);
            EXPECT_EQ(responder.shown[0].type, DlgType::Error);
            // The missing file's text comes from the platform, so only its presence is checked.
            if (c.message.isEmpty())
                EXPECT_FALSE(responder.shown[0].text.isEmpty());
            else
                EXPECT_EQ(responder.shown[0].text, c.message);
            EXPECT_EQ(Pirometr(), before);
            EXPECT_FALSE(FileLoaded);
            EXPECT_EQ(PointsOf(1), (std::vector<std::pair<double, double>>{{0.5, 10}}));
            EXPECT_EQ(PointsOf(2), (std::vector<std::pair<double, double>>{{0.5, 20}}));
            EXPECT_EQ(Graph().GLine(1).ShowBox->text(), QStringLiteral("Канал А"));
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
}

// What "Открыть" says about a file that is no archive at all: the file and
// the line, in the user's language, and nothing of it reaches the graph.
TEST_F(FileCommandsTest, OpeningAFileThatIsNoArchiveNamesTheFileAndTheLine)
{
    const QString good = dir.File("Arhiv/good.prv");
    // A good file is loaded first, so the graph holds a point that every refused file must leave
    // in place.
    WriteArh(good, TwoLineMode(), {P(1, 0.5, 10)});
    Main().LoadArhToGraph(good);
    struct Case {
        const char* name;
        QByteArray bytes;
        int line;
        const char* what;
    };
    const Case cases[] = {
        {"random bytes", QByteArray("\x13\xfe\x02\x8f:\xc1\x07\r\n\xde\xad\xbe\xef\x00\x91\r\n", 16), 2,
         "ожидалось число"},
        {"text with a word as line count", "Журнал\r\nдва\r\n", 2, "ожидалось число"},
        {"a line count beyond any channel", "T\r\n300\r\n", 2, "неверное число линий графика"},
        {"a word among the records", "T\r\n1\r\nA\r\nB\r\n1 0.5 2\r\n2 0.5 x\r\n", 6, "ожидалось число"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteFile("Arhiv/other.prv", c.bytes);
        responder.shown.clear();
        responder.files = {dir.File("Arhiv/other.prv")};

        Main().actFileOpenExecute();

        // Two messages are expected: the open dialog, then the error.
        ASSERT_EQ(responder.shown.size(), 2u) << responder.Texts().join(" | ").toStdString();
        EXPECT_EQ(responder.shown[1].type, DlgType::Error);
        EXPECT_EQ(responder.shown[1].text, QStringLiteral("Файл %1 не является файлом архива или повреждён: строка %2 - %3.")
                                               .arg(dir.File("Arhiv/other.prv"))
                                               .arg(c.line)
                                               .arg(QString::fromUtf8(c.what)));
        EXPECT_EQ(PointsOf(1), (std::vector<std::pair<double, double>>{{0.5, 10}}));
    }
}

// A recording cut short (a full disk, a power cut) ends in a record without
// all its numbers: it is left out and the user is told, the whole records
// show as they are.
TEST_F(FileCommandsTest, AFileThatEndsInAnIncompleteRecordShowsItsWholeRecordsAndSaysSo)
{
    struct Case {
        const char* name;
        QByteArray tail;
        int line;
    };
    const Case cases[] = {
        {"cut after the time", "    1  0.143509812", 9},
        {"cut after the channel", "    2", 9},
        {"cut within the channel's field", "   ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The header is written in Cp1251 like a saved file, and the record lines are plain ASCII.
        const QByteArray whole = StringToCp1251(QStringLiteral("Регулирование\r\n2\r\nТемпература\r\nT°C\r\nМощность\r\n%\r\n")) +
                                 "    1  0.500000000000  1000.25000\r\n    2  0.500000000000    42.50000\r\n";
        dir.WriteFile("Arhiv/cut.prv", whole + c.tail);
        responder.shown.clear();

        Main().LoadArhToGraph(dir.File("Arhiv/cut.prv"));

        EXPECT_EQ(PointsOf(1), (std::vector<std::pair<double, double>>{{0.5, 1000.25}}));
        EXPECT_EQ(PointsOf(2), (std::vector<std::pair<double, double>>{{0.5, 42.5}}));
        EXPECT_TRUE(FileLoaded);
        if (c.line == 0) {
            EXPECT_TRUE(responder.shown.empty()) << responder.Texts().join(" | ").toStdString();
            continue;
        }
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(responder.shown[0].type, DlgType::Warning);
        EXPECT_EQ(responder.shown[0].text,
                  QStringLiteral("Файл %1 заканчивается неполной записью (строка %2): она не показана.")
                      .arg(dir.File("Arhiv/cut.prv"))
                      .arg(c.line));
    }
}

// Opening with no instrument creates a model with mode 0 active; a later save writes that model's
// one-line header, not the two-line header of the loaded file, together with both points.
TEST_F(FileCommandsTest, OpenWithoutAnInstrumentCreatesTheDefaultModelAndALaterSaveWritesItsHeader)
{
    ASSERT_EQ(Pirometr(), nullptr);
    const QString path = dir.File("Arhiv/two.prv");
    WriteArh(path, TwoLineMode(), {P(1, 0.5, 1), P(2, 0.5, 2)});
    responder.files = {path};

    Main().actFileOpenExecute();

    ASSERT_NE(Pirometr(), nullptr);
    EXPECT_EQ(Pirometr()->GModes.ActiveGMode, 0);
    EXPECT_EQ(Line(1).Count(), 1);
    EXPECT_EQ(Line(2).Count(), 1);

    const QString saved = dir.File("Arhiv/saved.prv");
    responder.files = {saved};
    Main().actFileSaveExecute();

    const TArh arh = ReadArh(saved);
    EXPECT_EQ(arh.GMode.Title, QStringLiteral("Температура"));
    EXPECT_EQ(arh.GMode.LinesCount, 1);
    EXPECT_EQ(arh.GMode.Lines, QStringList{QStringLiteral("Температура")});
    EXPECT_EQ(arh.GMode.Dims, QStringList{QStringLiteral("T°C")});
    EXPECT_EQ(arh.Points.size(), 2u);
}

TEST_F(FileCommandsTest, BothFileDialogsStartInTheArchiveFolderWithTheArchiveFilter)
{
    // The archive folder is moved to show that both dialogs read its current value; no files are
    // queued, so both dialogs are cancelled.
    ArhivDir = dir.File("Elsewhere");
    Line(1).AddXY(0.5, 1);
    Main().actFileOpenExecute();
    Main().actFileSaveExecute();

    const ShownMessage open = FirstOfKind(ShownMessage::Kind::OpenFile);
    const ShownMessage save = FirstOfKind(ShownMessage::Kind::SaveFile);
    ASSERT_EQ(open.kind, ShownMessage::Kind::OpenFile);
    ASSERT_EQ(save.kind, ShownMessage::Kind::SaveFile);
    for (const ShownMessage& m : {open, save}) {
        EXPECT_EQ(m.filter, QStringLiteral("*.prv|*.prv|Все файлы|*.*"));
        EXPECT_EQ(m.initialDir, ArhivDir);
    }
    // Both cancelled: nothing loaded, nothing written.
    EXPECT_FALSE(FileLoaded);
    EXPECT_EQ(Line(1).Count(), 1);
    EXPECT_TRUE(QDir(dir.File("Arhiv")).entryList(QDir::Files).isEmpty());
}

// The header is taken from the model's active mode (index 1), the points are written grouped by
// channel as 1, 1, 1, 2, 2, and reloading gives the same lines titled by that header.
TEST_F(FileCommandsTest, SaveAfterLoadGroupsPointsByChannelAndReloadsWithTheModelsHeader)
{
    auto model = std::make_unique<TPirometr>();
    const TGraphMode active = Mode("Пирометр", {"Яркость", "Цвет"}, {"T°C", "%"});
    model->GModes.GMods = {Mode("Первый", {"x"}, {"y"}), active};
    model->GModes.GModsCount = 2;
    model->GModes.ActiveGMode = 1;
    SetPirometr(std::move(model));

    const QString in = dir.File("Arhiv/in.prv");
    WriteArh(in, TwoLineMode(),
             {P(1, 0.5, 10), P(2, 0.5, 20), P(1, 0.5625, 11), P(2, 0.5625, 21), P(1, 0.625, 12)});
    Main().LoadArhToGraph(in);
    // A line switched off is saved all the same.
    Graph().EnableLine(2, false);

    const QString out = dir.File("Arhiv/out.prv");
    responder.files = {out};
    Main().actFileSaveExecute();

    const TArh saved = ReadArh(out);
    EXPECT_EQ(saved.GMode.Title, active.Title);
    EXPECT_EQ(saved.GMode.Lines, active.Lines);
    EXPECT_EQ(saved.GMode.Dims, active.Dims);
    std::vector<int> channels;
    for (const TArhLine& p : saved.Points)
        channels.push_back(p.Channel);
    EXPECT_EQ(channels, (std::vector<int>{1, 1, 1, 2, 2}));

    const auto line1 = PointsOf(1);
    const auto line2 = PointsOf(2);
    Main().LoadArhToGraph(out);
    EXPECT_EQ(PointsOf(1), line1);
    EXPECT_EQ(PointsOf(2), line2);
    EXPECT_EQ(Graph().GLine(1).ShowBox->text(), QStringLiteral("Яркость"));
    EXPECT_EQ(Graph().GLine(2).ShowBox->text(), QStringLiteral("Цвет"));
}

// The last extension is replaced by ".prv" or added when there is none, so "two.dots.txt" becomes
// "two.dots.prv", and nothing is written under the chosen name.
TEST_F(FileCommandsTest, SaveWritesUnderTheChosenNameWithTheExtensionPrv)
{
    struct Case {
        const char* chosen;
        const char* written;
    };
    const Case cases[] = {
        {"Arhiv/plain", "Arhiv/plain.prv"},
        {"Arhiv/other.txt", "Arhiv/other.prv"},
        {"Arhiv/kept.prv", "Arhiv/kept.prv"},
        {"Arhiv/two.dots.txt", "Arhiv/two.dots.prv"},
    };
    Line(1).AddXY(0.5, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        responder.files = {dir.File(QString::fromUtf8(c.chosen))};
        Main().actFileSaveExecute();
        EXPECT_TRUE(QFileInfo::exists(dir.File(QString::fromUtf8(c.written))));
        if (QString::fromUtf8(c.chosen) != QString::fromUtf8(c.written)) {
            EXPECT_FALSE(QFileInfo::exists(dir.File(QString::fromUtf8(c.chosen))));
        }
    }
    // Only save dialogs may have been shown, with no error along the way.
    for (const ShownMessage& m : responder.shown)
        EXPECT_EQ(m.kind, ShownMessage::Kind::SaveFile) << m.text.toStdString();
}

// With no active mode (-1) the save is expected to take the model's first mode for the header.
TEST_F(FileCommandsTest, SaveWithoutAGraphModeUsesTheFirstModeTheModelHas)
{
    auto model = std::make_unique<TPirometr>();
    model->GModes.GMods = {Mode("Первый", {"a", "b"}, {"c", "d"}), Mode("Второй", {"x"}, {"y"})};
    model->GModes.GModsCount = 2;
    model->GModes.ActiveGMode = -1;
    SetPirometr(std::move(model));
    Line(1).AddXY(0.5, 1);
    const QString out = dir.File("Arhiv/out.prv");
    responder.files = {out};

    Main().actFileSaveExecute();

    EXPECT_EQ(ReadArh(out).GMode.Title, QStringLiteral("Первый"));
}

TEST_F(FileCommandsTest, SaveThatCannotWriteReportsTheError)
{
    Line(1).AddXY(0.5, 1);
    // The folder does not exist, so the write fails after the dialog.
    responder.files = {dir.File("no/such/folder/out.prv")};

    Main().actFileSaveExecute();

    ASSERT_EQ(responder.shown.size(), 2u);  // the dialog, then the error
    EXPECT_EQ(responder.shown[1].type, DlgType::Error);
    EXPECT_FALSE(responder.shown[1].text.isEmpty());
}

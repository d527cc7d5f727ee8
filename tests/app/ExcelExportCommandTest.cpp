// "Экспортировать в Excel" on the windows the program creates at start-up:
// the dialog, the extension rule, the file as xlrd reads it, the file shown
// afterwards, a failed write, and the user's input held off meanwhile.
#include "FileCommandsFixture.h"
#include "UrlCatcher.h"

#include "support/XlsReader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

// Times are fractions of a day (10:00 is 10.0/24), so one second is 1/86400.
constexpr double kSec = 1.0 / 86400.0;

// sendEvent delivers the press and release at once, without the event queue, at the widget's
// centre, so the click reaches the widget even while the main window is busy.
void Click(QWidget* widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

} // namespace

// Adds the catcher of addresses handed to the desktop, so a test can see which exported file was
// opened for showing.
class ExcelExportCommandTest : public FileCommandsTest {
protected:
    // The files the desktop's spreadsheet program was asked to show.
    QStringList OpenedFiles() const
    {
        QStringList files;
        // The caught URLs are turned back into local paths so they compare with the paths dir.File
        // builds.
        for (const QUrl& url : desktop.opened)
            files.append(url.toLocalFile());
        return files;
    }

    UrlCatcher desktop;
};

// Two channel 1 points one second apart and one channel 2 point give 10 cells: the header row
// Time1, Value1, Time2, Value2 (4), channel 1 in columns 1 and 2 on rows 2 and 3 (4), channel 2 in
// columns 3 and 4 on row 2 (2).
TEST_F(ExcelExportCommandTest, ARecordedMeasurementIsWrittenUnderTheXlsNameAndShown)
{
    const QString recorded = dir.File("Arhiv/12.12.26/10.00.00.prv");
    WriteArh(recorded, TwoLineMode(),
             {{1, 10.0 / 24, 512.25}, {2, 10.0 / 24, 4.5}, {1, 10.0 / 24 + kSec, 513}});
    Main().LoadArhToGraph(recorded);
    ASSERT_TRUE(Main().actExcelExport->isEnabled());
    // The chosen name has no extension, so the written and shown file is expected to be
    // "result.xls".
    responder.files.push_back(dir.File("Arhiv/result"));

    Main().actExcelExport->trigger();

    const ShownMessage dialog = FirstOfKind(ShownMessage::Kind::SaveFile);
    EXPECT_EQ(dialog.filter, QStringLiteral("*.xls|*.xls|Все файлы|*.*"));
    EXPECT_EQ(dialog.initialDir, ArhivDir);
    EXPECT_EQ(responder.shown.size(), 1u) << "no message besides the dialog";
    EXPECT_EQ(OpenedFiles(), QStringList{dir.File("Arhiv/result.xls")});
    // A null override cursor means the wait cursor set for the export was taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is left on";
    const auto cells = ReadXlsCells(dir.File("Arhiv/result.xls"));
    EXPECT_EQ(cells.size(), 10u);
    EXPECT_EQ(cells.at({1, 1}).Text, "Time1");
    EXPECT_EQ(cells.at({2, 1}).Text, "10:00:00");
    EXPECT_EQ(cells.at({3, 1}).Text, "10:00:01");
    EXPECT_EQ(cells.at({3, 2}).Value, 513);
    EXPECT_EQ(cells.at({1, 4}).Text, "Value2");
    EXPECT_EQ(cells.at({2, 4}).Value, 4.5);
}

// With filter 1 the extension is always replaced by lower-case ".xls" (even "b.XLS"); with filter
// 2 an existing ".xls" in any letter case is kept, and any other extension or none becomes ".XLS",
// so "c.txt" is written as "c.XLS" and no "c.txt" appears.
TEST_F(ExcelExportCommandTest, TheFilterDecidesWhoSetsTheExtension)
{
    struct Case {
        int filter;
        const char* chosen;
        const char* written;
    };
    const Case cases[] = {
        {1, "a.txt", "a.xls"}, {1, "b.XLS", "b.xls"}, {2, "c.txt", "c.XLS"}, {2, "d.Xls", "d.Xls"}, {2, "e", "e.XLS"},
    };
    // One point is enough for the command to have something to write.
    Line(3).AddXY(0.5, 1);
    for (const Case& c : cases) {
        responder.files.push_back(dir.File(QStringLiteral("Arhiv/") + c.chosen));
        responder.filterIndexes.push_back(c.filter);
        Main().actExcelExportExecute();
        EXPECT_TRUE(QFileInfo::exists(dir.File(QStringLiteral("Arhiv/") + c.written))) << c.chosen;
        // The file shown last must be the one just written, so each row checks its own export.
        EXPECT_EQ(OpenedFiles().value(OpenedFiles().size() - 1),
                  dir.File(QStringLiteral("Arhiv/") + c.written));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.File("Arhiv/c.txt")));
    EXPECT_EQ(OpenedFiles().size(), 5);
}

// No file is queued for the responder, so the save dialog is answered as cancelled and it stays
// the only message.
TEST_F(ExcelExportCommandTest, CancelledDialogWritesNothing)
{
    Line(1).AddXY(0.5, 1);
    Main().actExcelExportExecute();
    EXPECT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(OpenedFiles().isEmpty());
    EXPECT_EQ(QDir(dir.File("Arhiv")).entryList(QDir::Files), QStringList());
}

TEST_F(ExcelExportCommandTest, AFailedWriteShowsThePlatformsErrorAndShowsNoFile)
{
    Line(1).AddXY(0.5, 1);
    // A folder under the chosen name makes writing the file fail.
    QDir().mkpath(dir.File("Arhiv/taken.xls"));
    responder.files.push_back(dir.File("Arhiv/taken.xls"));

    Main().actExcelExportExecute();

    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[1].kind, ShownMessage::Kind::Dialog);
    EXPECT_EQ(responder.shown[1].type, DlgType::Error);
    EXPECT_FALSE(responder.shown[1].text.isEmpty());
    EXPECT_TRUE(OpenedFiles().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ExcelExportCommandTest, TooManyPointsForOneSheetAreRefusedWithAMessageAndNoFile)
{
    // Each of the two lines gets 32000 × 64 + 1 points; the long-export test below shows a line
    // moving to a new column pair every 32000 rows, so each line needs one point more than 64
    // column pairs hold.
    QVector<double> x(32000 * 64 + 1);
    QVector<double> y(x.size());
    // Steps of 1e-7 of a day keep the times distinct and rising.
    for (int i = 0; i < x.size(); ++i)
        x[i] = 0.1 + i * 1e-7;
    Line(1).AddPoints(x, y);
    Line(4).AddPoints(x, y);
    responder.files.push_back(dir.File("Arhiv/big.xls"));

    Main().actExcelExportExecute();

    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[1].type, DlgType::Error);
    // The error text is checked only for this figure, and the file must not exist afterwards.
    EXPECT_TRUE(responder.shown[1].text.contains(QStringLiteral("260"))) << responder.shown[1].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.File("Arhiv/big.xls")));
    EXPECT_TRUE(OpenedFiles().isEmpty());
}

TEST_F(ExcelExportCommandTest, WithoutASpreadsheetProgramTheFileStaysAndNothingIsSaid)
{
    // The headless platform opens no documents, as a desktop without a
    // spreadsheet program.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    Line(1).AddXY(0.5, 1);
    responder.files.push_back(dir.File("Arhiv/alone.xls"));

    Main().actExcelExportExecute();

    EXPECT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(dir.File("Arhiv/alone.xls")));
}

// A timer with interval 0 fires only when events are processed, so any tick during the export
// shows the display kept running while the user's click, the close request and the modal box's
// click are tested for how they are handled.
TEST_F(ExcelExportCommandTest, TheDisplayGoesOnDuringALongExportButTheUsersInputWaits)
{
    QVector<double> x(70000);
    QVector<double> y(x.size());
    for (int i = 0; i < x.size(); ++i) {
        x[i] = 0.1 + i * kSec;
        y[i] = i;
    }
    Line(1).AddPoints(x, y);
    // Refreshes the file actions so that Clear is enabled before its toolbar button is looked up.
    Main().UpdateFileActions();
    QWidget* clearButton = Main().MainToolBar->widgetForAction(Main().actClear);
    ASSERT_NE(clearButton, nullptr);
    ASSERT_TRUE(Main().actClear->isEnabled());
    responder.files.push_back(dir.File("Arhiv/long.xls"));

    int ticks = 0;
    bool closeAccepted = false;
    int modalResult = -1;
    QTimer display;
    // Only a handful of ticks: on a loaded machine the export may be quick.
    QObject::connect(&display, &QTimer::timeout, [&] {
        // Only the first tick acts; later ticks are just counted, so one tick is enough on a fast
        // machine.
        if (++ticks > 1)
            return;
        Click(clearButton);
        QCloseEvent close;
        QApplication::sendEvent(&Main(), &close);
        // The close event is expected to be refused with no question shown, since the export is
        // still running.
        closeAccepted = close.isAccepted();
        // A modal window that comes up meanwhile (an instrument's error
        // box) still takes the user's click.
        QDialog box(&Main());
        // The button is owned by the box and goes with it when the box leaves scope at the end of
        // the tick.
        auto* ok = new QPushButton(QStringLiteral("OK"), &box);
        QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
        // The zero-delay click runs inside the box's own event loop; the five-second reject ends
        // the box if that click is never taken, and the test then fails on the result.
        QTimer::singleShot(0, &box, [ok] { Click(ok); });
        QTimer::singleShot(5000, &box, &QDialog::reject);
        modalResult = box.exec();
    });
    display.start(0);
    Main().actExcelExportExecute();
    display.stop();

    EXPECT_GE(ticks, 1) << "no timer ran during the export";
    EXPECT_EQ(Line(1).Count(), 70000) << "the click on Clear was taken in the middle of the export";
    EXPECT_FALSE(closeAccepted);
    EXPECT_EQ(modalResult, QDialog::Accepted);
    EXPECT_EQ(responder.shown.size(), 1u) << "only the file dialog, no close question";
    const auto cells = ReadXlsCells(dir.File("Arhiv/long.xls"));
    // Only the first column pair gets a header (2 cells), then two cells per point.
    EXPECT_EQ(cells.size(), 2u + 2 * 70000);
    // Rows 2 to 32001 hold 32000 points per column pair, so column 4 row 32001 holds point 31999 +
    // 32000 = 63999 and column 6 row 6001 holds 64000 + 5999 = 69999.
    EXPECT_EQ(cells.at({32001, 4}).Value, 63999);
    EXPECT_EQ(cells.at({6001, 6}).Value, 69999);

    // Once the export has ended, the same click on Clear is taken and empties the line.
    Click(clearButton);
    EXPECT_EQ(Line(1).Count(), 0) << "input is taken again after the export";
}


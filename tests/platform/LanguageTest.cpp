// The language the program runs in (set up by the test main as by the
// program's): Qt's own dialogs speak Russian, numbers keep their point.
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "platform/RxSpinEdit.h"
#include "plugins/ModalWatcher.h"
#include "support/EventLoop.h"
#include "support/QtPrinters.h"
#include "support/TempExeDir.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Collects the text of every QLabel under the widget, in the order findChildren returns them.
QStringList LabelTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

TEST(Language, QtsOwnDialogsAreRussian)
{
    QFileDialog files;
    // The Qt widget dialog is forced, so its labels come from Qt's translations rather than from
    // the system's own dialog.
    files.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList fileLabels = LabelTexts(files);
    EXPECT_EQ(fileLabels, (QStringList{"Перейти к:", "&Имя файла:", "Типы файлов:"}));

    QColorDialog colours;
    colours.setOption(QColorDialog::DontUseNativeDialog);
    const QStringList colourLabels = LabelTexts(colours);
    EXPECT_TRUE(colourLabels.contains(QStringLiteral("&Основные цвета"))) << colourLabels.join('|').toStdString();
    EXPECT_TRUE(colourLabels.contains(QStringLiteral("&Красный:"))) << colourLabels.join('|').toStdString();
}

TEST(Language, TheCalendarNamesMonthsAndDaysInRussian)
{
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2026, 12, 12));
    const auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("декабрь"));
    // Day 1 is Monday in QLocale's numbering.
    EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("пн"));
}

// Numbers are shown and typed with a point in the numeric edits, and a
// comma is no decimal separator there, whatever the widgets' locale.
TEST(Language, NumericEditsKeepThePoint)
{
    // Guards the premise: the locale uses a comma, so the point shown and accepted below comes
    // from the edits, not the locale.
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    TRxSpinEdit spin;
    spin.setDecimals(3);
    spin.setRange(0.1, 2.5);
    spin.setValue(1.25);
    // 1.25 is inside the range and is shown with three decimals and a point.
    EXPECT_EQ(spin.text(), QStringLiteral("1.250"));
    auto* edit = spin.findChild<QLineEdit*>();
    edit->setText(QStringLiteral("0.95"));
    spin.interpretText();
    EXPECT_DOUBLE_EQ(spin.value(), 0.95);
    // A comma is not accepted, so the value stays 0.95.
    edit->setText(QStringLiteral("1,5"));
    spin.interpretText();
    EXPECT_DOUBLE_EQ(spin.value(), 0.95);

    // FormatFloat and TryStrToFloat use the point too and reject a comma.
    EXPECT_EQ(FormatFloat(QStringLiteral("###0.000"), 1234.5), QStringLiteral("1234.500"));
    double value = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("0.5"), value));
    EXPECT_DOUBLE_EQ(value, 0.5);
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("0,5"), value));
}

}  // namespace

namespace {

// The type and date columns of one row, left empty when the row is not found.
struct ListedEntry {
    QString type;
    QString date;
};

// What the detail view of a file dialog lists for `name`, once the model
// has read the folder.
ListedEntry Listed(QWidget& dialog, const QString& name)
{
    // treeView is the object name of the detail view inside Qt's widget file dialog; without it
    // the entry stays empty.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return {};
    QModelIndex row;
    // The model fills the view while events run, so events are pumped until a row named name
    // appears.
    PumpUntil([&] {
        const QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            const QModelIndex index = model->index(r, 0, view->rootIndex());
            if (index.data().toString() == name)
                row = index;
        }
        return row.isValid();
    });
    if (!row.isValid())
        return {};
    // Column 2 holds the type and column 3 the modification date.
    return {row.siblingAtColumn(2).data().toString(), row.siblingAtColumn(3).data().toString()};
}

} // namespace

// The open, save and folder dialogs, as the user sees their detail view.
TEST(Language, TheFileDialogsNameTypesAndDatesInRussian)
{
    TempExeDir dir;
    dir.WriteFile(QStringLiteral("Arhiv/13.12.26/10.00.00.prv"), "x");
    const QString folder = dir.File(QStringLiteral("Arhiv/13.12.26"));
    const QString expectedDate =
        QLocale().toString(QFileInfo(folder).lastModified(), QLocale::ShortFormat);
    // The expected date must be in the short form day.month.year hours:minutes.
    ASSERT_TRUE(expectedDate.contains(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"))))
        << expectedDate.toStdString();

    // Each entry opens one dialog modally and returns once it closes.
    const std::function<void()> dialogs[] = {
        [&] { OpenFileDialog(nullptr, QStringLiteral("Архив|*.prv"), dir.File(QStringLiteral("Arhiv"))); },
        [&] { SaveFileDialog(nullptr, QStringLiteral("Архив|*.prv"), dir.File(QStringLiteral("Arhiv")), "prv"); },
        [&] { FolderDialog(nullptr, dir.File(QStringLiteral("Arhiv"))); },
    };
    for (const auto& open : dialogs) {
        ListedEntry entry;
        // The watcher gets each modal dialog opened while it lives; reading the row and closing
        // the dialog lets open() return.
        const ModalWatcher watcher([&](QWidget& modal) {
            entry = Listed(modal, QStringLiteral("13.12.26"));
            modal.close();
        });
        open();
        // Exactly one modal dialog appeared for each call.
        ASSERT_EQ(watcher.Seen(), 1);
        // The dated folder is listed with the type Папка and the locale's short date.
        EXPECT_EQ(entry.type, QStringLiteral("Папка"));
        EXPECT_EQ(entry.date, expectedDate);
    }
}

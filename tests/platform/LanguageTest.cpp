// The language the program runs in (set up by the test main as by the
// program's): Qt's own dialogs speak Russian, numbers keep their point.
#include "platform/NumberText.h"
#include "platform/RxSpinEdit.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("пн"));
}

// Numbers are shown and typed with a point in the numeric edits, and a
// comma is no decimal separator there, whatever the widgets' locale.
TEST(Language, NumericEditsKeepThePoint)
{
    ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    TRxSpinEdit spin;
    spin.setDecimals(3);
    spin.setRange(0.1, 2.5);
    spin.setValue(1.25);
    EXPECT_EQ(spin.text(), QStringLiteral("1.250"));
    auto* edit = spin.findChild<QLineEdit*>();
    edit->setText(QStringLiteral("0.95"));
    spin.interpretText();
    EXPECT_DOUBLE_EQ(spin.value(), 0.95);
    edit->setText(QStringLiteral("1,5"));
    spin.interpretText();
    EXPECT_DOUBLE_EQ(spin.value(), 0.95);

    EXPECT_EQ(FormatFloat(QStringLiteral("###0.000"), 1234.5), QStringLiteral("1234.500"));
    double value = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("0.5"), value));
    EXPECT_DOUBLE_EQ(value, 0.5);
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("0,5"), value));
}

}  // namespace

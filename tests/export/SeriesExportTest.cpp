// Lines of points (the graph's lines) written as one table: the points of
// all lines merged in time order, each in its line's column.
#include "export/SeriesExport.h"

#include "platform/Exceptions.h"
#include "support/TableReader.h"
#include "support/TempExeDir.h"

#include <gtest/gtest.h>

namespace {

// One second as a fraction of a day, the unit the series times use.
constexpr double kSecond = 1.0 / 86400;

TEST(SeriesExportTest, PointsOfAllLinesMergeInTimeOrder)
{
    // QDateTimeToDateTime converts to the day-number time that the series hold.
    const double t0 = QDateTimeToDateTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 33, 120)));
    std::vector<TTableSeries> series(3);
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet the CSV text is expected to be "0.3", and 1e-7
    // to be "1E-7".
    series[0] = {{"Температура", "T°C"}, {t0, t0 + 2 * kSecond}, {234.5, 0.1 + 0.2}};
    series[1] = {{"Ток", "мА"}, {t0 + kSecond, t0 + 2 * kSecond, t0 + 3 * kSecond}, {4, -12.125, 1e-7}};
    // A line with no points still gets its header column, and an empty unit leaves the name alone.
    series[2] = {{"Пустая", ""}, {}, {}};
    TempExeDir dir;
    for (TTableFormat format : {TTableFormat::Csv, TTableFormat::Xlsx}) {
        const QString file = dir.File("lines") + TableFileExtension(format);
        const auto writer = NewTableWriter(format, file);
        WriteSeriesTable(*writer, series);
        const std::vector<TableSheet> sheets = ReadTable(file);
        ASSERT_EQ(sheets.size(), 1u);
        const auto& rows = sheets[0].Rows;
        // The header plus five points: two from the first line, three from the second, none from
        // the third.
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(RowTexts(rows[0]), QStringList({"time", "Температура (T°C)", "Ток (мА)", "Пустая"}));
        const struct {
            const char* time;
            int column;
            const char* text;
            double value;
        } expected[] = {
            {"2026-12-13T14:05:33.120", 1, "234.5", 234.5},
            {"2026-12-13T14:05:34.120", 2, "4", 4},
            // Equal times follow the order of the lines.
            {"2026-12-13T14:05:35.120", 1, "0.3", 0.1 + 0.2},
            {"2026-12-13T14:05:35.120", 2, "-12.125", -12.125},
            {"2026-12-13T14:05:36.120", 2, "1E-7", 1e-7},
        };
        for (int r = 0; r < 5; ++r) {
            SCOPED_TRACE(r);
            const auto& cells = rows[std::size_t(r + 1)];
            ASSERT_EQ(cells.size(), 4u);
            EXPECT_EQ(cells[0].Text, expected[r].time);
            for (int c = 1; c < 4; ++c) {
                if (c != expected[r].column)
                    EXPECT_EQ(cells[std::size_t(c)].Type, TableCell::Kind::Empty);
                else if (format == TTableFormat::Csv)
                    EXPECT_EQ(cells[std::size_t(c)].Text, expected[r].text);
                else
                    EXPECT_DOUBLE_EQ(cells[std::size_t(c)].Number, expected[r].value);
            }
        }
    }
}

TEST(SeriesExportTest, APointWithoutADateIsRefusedAndNothingIsWritten)
{
    TempExeDir dir;
    for (TTableFormat format : {TTableFormat::Csv, TTableFormat::Xlsx}) {
        const QString file = dir.File("day") + TableFileExtension(format);
        // 46000.5 carries a date, but 0.5 is a time of day only, so the whole table is refused.
        const std::vector<TTableSeries> series = {{{"A", ""}, {46000.5, 0.5}, {1, 2}}};
        try {
            WriteSeriesTable(*NewTableWriter(format, file), series);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            // The message names the target file and the offending time.
            EXPECT_EQ(e.Message(), "Не удалось записать файл «" + file +
                                       "»: время 0.5 вне пределов от 1 марта 1900 до 31 декабря 9999 года");
        }
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    // No file is left in the folder under any name, hidden ones included.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace

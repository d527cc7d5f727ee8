// Recorded files converted into CSV and .xlsx tables and read back by
// Debian's readers (Python's csv module, python3-openpyxl): every time and
// value against the archive file, and the failures that must leave no
// half-written file behind.
#include "export/RecordingExport.h"

#include "platform/Exceptions.h"
#include "support/ArhFiles.h"
#include "support/TableReader.h"
#include "support/TempExeDir.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// One second as a fraction of a day, the unit that archive times use.
constexpr double kSecond = 1.0 / 86400;
// Every conversion test is run for both formats.
const TTableFormat kFormats[] = {TTableFormat::Csv, TTableFormat::Xlsx};

const char* Name(TTableFormat f) { return f == TTableFormat::Csv ? "csv" : "xlsx"; }

// One expected row: the ISO time, the channel's column (1-based after the
// time) and the value's text as the file writes it.
struct Row {
    QString Time;
    int Column;
    QString Text;
    // CSV cells are compared with Text, and xlsx cells with this exact double.
    double Value;
};

class RecordingExportTest : public ::testing::Test {
protected:
    // What a table of `file` must hold, worked out from the file apart from
    // the code under test: the records read whole by the archive file
    // object, the value texts from the file's lines, the date from the day
    // folder, a day more after the time of day runs back past midnight.
    std::vector<Row> Expected(const QString& file, const QDate& day, int headLines)
    {
        // The records are read with TArhFile rather than through ConvertRecording, so the
        // expectations do not depend on the code under test.
        TArh arh;
        TArhFile().ReadFile(file, arh);
        // ArhValueTexts gives each record's value text as it appears in the file, indexed like
        // arh.Points; `value()` returns an empty string past the end.
        const QStringList texts = ArhValueTexts(file, headLines);
        std::vector<Row> rows;
        std::map<int, std::pair<double, int>> last;   // channel -> time, days passed
        for (std::size_t i = 0; i < arh.Points.size(); ++i) {
            const TArhLine& p = arh.Points[i];
            // Records of channels outside 1..LinesCount get no row; the conversion counts them in
            // OtherChannels instead.
            if (p.Channel < 1 || p.Channel > arh.GMode.LinesCount)
                continue;
            // try_emplace starts a channel at its first time with zero days passed and leaves an
            // existing entry untouched; the structured binding then updates that entry in place.
            auto& [before, days] = last.try_emplace(p.Channel, p.Time, 0).first->second;
            // A drop of more than half a day from the channel's previous time counts as passing
            // midnight. For example, channel 2 goes from 86399.80 s to 0.04 s, a drop of almost a
            // whole day, so `days` becomes 1.
            if (p.Time < before - 0.5)
                ++days;
            before = p.Time;
            // Times are rounded to whole milliseconds, the precision of the ISO text; 0.5 of a day
            // gives 43 200 000 ms, which is 12:00:00.000.
            const qint64 ms = std::llround(p.Time * 86400000.0);
            const QDateTime at = QDateTime(day.addDays(days), QTime(0, 0)).addMSecs(ms);
            // The expected column is the channel number itself, because column 0 holds the time.
            rows.push_back({at.toString("yyyy-MM-ddTHH:mm:ss.zzz"), p.Channel, texts.value(qsizetype(i)), p.Value});
        }
        return rows;
    }

    // Every row of the table read back against the expected rows.
    void ExpectTable(const QString& table, TTableFormat format, const QStringList& header,
                     const std::vector<Row>& rows)
    {
        const std::vector<TableSheet> sheets = ReadTable(table, {0, format == TTableFormat::Xlsx});
        ASSERT_EQ(sheets.size(), 1u);
        const TableSheet& sheet = sheets[0];
        // One header row plus one row for each expected record, so a dropped or duplicated record
        // fails here.
        ASSERT_EQ(sheet.Rows.size(), rows.size() + 1);
        EXPECT_EQ(RowTexts(sheet.Rows[0]), header);
        if (format == TTableFormat::Xlsx) {
            EXPECT_EQ(sheet.Name, "Записи");
            EXPECT_EQ(sheet.Frozen, "A2") << "the header row stays in view";
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(r + 2);
            const std::vector<TableCell>& cells = sheet.Rows[r + 1];
            // Every row has a cell for each header column, empty or not.
            ASSERT_EQ(cells.size(), std::size_t(header.size()));
            const Row& e = rows[r];
            for (int c = 0; c < header.size(); ++c) {
                const TableCell& cell = cells[std::size_t(c)];
                // In CSV the time is the ISO text. In xlsx it is a date-time cell that the reader
                // renders as the same text, and it carries a milliseconds number format.
                if (c == 0 && format == TTableFormat::Csv) {
                    EXPECT_EQ(cell.Text, e.Time);
                } else if (c == 0) {
                    EXPECT_EQ(cell.Type, TableCell::Kind::DateTime);
                    EXPECT_EQ(cell.Text, e.Time);
                    EXPECT_EQ(cell.Format, "yyyy-mm-dd hh:mm:ss.000");
                } else if (c != e.Column) {
                    EXPECT_EQ(cell.Type, TableCell::Kind::Empty) << "column " << c;
                } else if (format == TTableFormat::Csv) {
                    EXPECT_EQ(cell.Text, e.Text);
                } else {
                    EXPECT_EQ(cell.Type, TableCell::Kind::Number);
                    // The xlsx cell must hold the exact double, so EXPECT_EQ is used rather than
                    // an approximate comparison.
                    EXPECT_EQ(cell.Number, e.Value);
                }
            }
        }
    }

    // The names in a folder, hidden ones too.
    QStringList Entries(const QString& folder) const
    {
        // Hidden entries are included so that a hidden leftover file would also show up in the
        // comparison.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TempExeDir dir;
};

// A recording begun two seconds before midnight on two channels, with a
// record of a channel the header does not list; in the recording form and
// in the save form.
TEST_F(RecordingExportTest, EveryRecordArrivesWithItsDateTimeAndTheValueTheFileHolds)
{
    // The second channel's name holds a comma and quotes, which exercises CSV quoting in the
    // header.
    const TGraphMode mode = ArhMode("Режим", {"Температура", "Ток, \"вход\""}, {"T°C", "мА"});
    std::vector<TArhLine> points;
    const double values[] = {234.5, 1234.5, -0.125, 8388.607, 0, 17.001, 999.999};
    // 40 records, 0.12 s apart, starting at 86398 s. fmod wraps times past 86400 s back to the
    // start of the day, so records from i = 17 on (86400.04 becomes 0.04 s) fall after midnight.
    for (int i = 0; i < 40; ++i) {
        const double t = std::fmod(86398 + i * 0.12, 86400) * kSecond;
        // Channels alternate 1, 2. Values cycle through seven numbers plus i, so all are distinct;
        // for example, i = 9 gives -0.125 + 9 = 8.875.
        points.push_back({std::uint8_t(1 + i % 2), t, values[i % 7] + i});
        // A record of channel 3, beyond the two-channel header, is added after i = 20; it appears
        // in OtherChannels but not in Rows.
        if (i == 20)
            points.push_back({3, t, 55});
    }
    const QStringList header{"time", "Температура (T°C)", "Ток, \"вход\" (мА)"};
    // The same points, written in both archive forms, must give identical tables.
    for (bool recorded : {true, false}) {
        const QString file = dir.File(recorded ? "Arhiv/13.12.26/23.59.58.prv" : "Arhiv/13.12.26/saved.prv");
        if (recorded)
            WriteRecordedArh(file, mode, points);
        else
            WriteSavedArh(file, mode, points);
        // The last argument tells ArhValueTexts how many lines come before the records in this
        // file.
        const std::vector<Row> rows = Expected(file, QDate(2026, 12, 13), 6);
        // 40 rows, because the channel-3 record is excluded.
        ASSERT_EQ(rows.size(), 40u);
        EXPECT_EQ(rows.back().Time.left(10), "2026-12-14") << "the last records are after midnight";
        for (TTableFormat format : kFormats) {
            SCOPED_TRACE(std::string(recorded ? "recorded " : "saved ") + Name(format));
            // TableFileName gives the table path beside the source, with the format's extension.
            const QString table = TableFileName(file, format);
            const TConversion result = ConvertRecording(file, table, format);
            EXPECT_EQ(result.Rows, 40);
            EXPECT_EQ(result.OtherChannels, 1);
            ExpectTable(table, format, header, rows);
        }
    }
}

TEST_F(RecordingExportTest, TheCsvIsUtf8WithPlainLinesAndQuotesOnlyWhereNeeded)
{
    const QString file = dir.File("Arhiv/01.02.27/08.00.00.prv");
    WriteRecordedArh(file, ArhMode("Т", {"Температура", "Ток, \"вход\""}, {"T°C", ""}),
                     {{1, 0.5, 234.5}, {2, 0.5 + 0.12 * kSecond, 4.25}});
    ConvertRecording(file, dir.File("t.csv"), TTableFormat::Csv);
    // UTF-8 with \n line ends. Only the header field that contains a comma and quotes is quoted,
    // with its inner quotes doubled. An empty unit leaves the name without parentheses. Values
    // have five decimals, and the second record, 0.12 s later, shows .120.
    EXPECT_EQ(dir.ReadFile("t.csv"), QStringLiteral("time,Температура (T°C),\"Ток, \"\"вход\"\"\"\n"
                                                    "2027-02-01T12:00:00.000,234.50000,\n"
                                                    "2027-02-01T12:00:00.120,,4.25000\n")
                                         .toUtf8());
}

// A recording that ended in the middle of a line: the records before it
// are the table, the cut one is left out and its line reported.
TEST_F(RecordingExportTest, ALastRecordCutShortIsLeftOut)
{
    // The sixth line has a time but no value, so it is the incomplete line; the one complete
    // record gives Rows = 1.
    dir.WriteFile("Arhiv/13.12.26/cut.prv", "T\r\n1\r\nA\r\n\r\n    1  0.500000000000 234.50000\r\n    1  0.5000");
    for (TTableFormat format : kFormats) {
        SCOPED_TRACE(Name(format));
        const QString table = dir.File(QString("cut.") + Name(format));
        const TConversion result = ConvertRecording(dir.File("Arhiv/13.12.26/cut.prv"), table, format);
        EXPECT_EQ(result.Rows, 1);
        EXPECT_EQ(result.IncompleteLine, 6);
        const std::vector<TableSheet> sheets = ReadTable(table);
        ASSERT_EQ(sheets.size(), 1u);
        ASSERT_EQ(sheets[0].Rows.size(), 2u);
        // Only the complete record's row remains.
        EXPECT_EQ(sheets[0].Rows[1][0].Text, "2026-12-13T12:00:00.000");
    }
}

TEST_F(RecordingExportTest, AnEmptyFileGivesTheHeaderAlone)
{
    // A zero-byte file gives a header with the time column alone; a file with only header lines
    // gives the time column plus its one channel.
    dir.WriteFile("Arhiv/13.12.26/empty.prv", "");
    dir.WriteFile("Arhiv/13.12.26/head.prv", StringToCp1251("Т\r\n1\r\nТемпература\r\nT°C\r\n"));
    for (TTableFormat format : kFormats) {
        SCOPED_TRACE(Name(format));
        ConvertRecording(dir.File("Arhiv/13.12.26/empty.prv"), dir.File(QString("e.") + Name(format)), format);
        ConvertRecording(dir.File("Arhiv/13.12.26/head.prv"), dir.File(QString("h.") + Name(format)), format);
        const std::vector<TableSheet> empty = ReadTable(dir.File(QString("e.") + Name(format)));
        ASSERT_EQ(empty.size(), 1u);
        ASSERT_EQ(empty[0].Rows.size(), 1u);
        EXPECT_EQ(RowTexts(empty[0].Rows[0]), QStringList{"time"});
        const std::vector<TableSheet> head = ReadTable(dir.File(QString("h.") + Name(format)));
        ASSERT_EQ(head.size(), 1u);
        ASSERT_EQ(head[0].Rows.size(), 1u);
        EXPECT_EQ(RowTexts(head[0].Rows[0]), QStringList({"time", "Температура (T°C)"}));
    }
}

// A failure part-way leaves the target as it was (absent, or the earlier
// table) and nothing else in its folder.
TEST_F(RecordingExportTest, AFailureNamesTheFileAndLeavesNoHalfWrittenTable)
{
    QByteArray text = "Т\r\n1\r\nТемпература\r\nT°C\r\n";
    for (int i = 0; i < 20000; ++i)
        text += QByteArray("    1  0.500000000000 234.50000\r\n");
    // A comma is not accepted as a decimal point, so this line is not a number.
    const QByteArray broken = text + "    1  0.600000000000 234,5\r\n";
    // A time of 25 is refused with the range message.
    const QByteArray badTime = text + "    1  25.000000000000 234.5\r\n";
    dir.WriteFile("Arhiv/13.12.26/broken.prv", broken);
    dir.WriteFile("Arhiv/13.12.26/time.prv", badTime);
    struct Case {
        const char* source;
        bool earlierTable;
        QString message;
    };
    const QString notArchive = "не является файлом архива или повреждён: строка 20005 - ожидалось число.";
    const QString late = ", строка 20005: время 25 вне пределов от 1 марта 1900 до 31 декабря 9999 года";
    const Case cases[] = {
        {"broken.prv", false, notArchive},
        {"broken.prv", true, notArchive},
        {"time.prv", true, late},
        {"missing.prv", true, "Не удалось прочитать файл «"},
    };
    for (TTableFormat format : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Name(format)) + " " + c.source + (c.earlierTable ? " over a table" : ""));
            const QString source = dir.File(QString("Arhiv/13.12.26/") + c.source);
            const QString folder = dir.File("out");
            // The folder is recreated empty for each case, so Entries compares only what this
            // attempt left.
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            const QString table = folder + "/t." + Name(format);
            if (c.earlierTable)
                dir.WriteFile(QString("out/t.") + Name(format), "earlier");
            const QStringList before = Entries(folder);
            try {
                ConvertRecording(source, table, format);
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                // The message must name the source path and the specific problem.
                EXPECT_TRUE(e.Message().contains(source)) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
            }
            // No temporary or partial file is added to the folder.
            EXPECT_EQ(Entries(folder), before);
            if (c.earlierTable) {
                EXPECT_EQ(dir.ReadFile(QString("out/t.") + Name(format)), "earlier");
            }
        }
    }
}

TEST_F(RecordingExportTest, ATargetThatCannotBeWrittenIsNamed)
{
    const QString source = dir.File("Arhiv/13.12.26/a.prv");
    WriteRecordedArh(source, ArhMode("Т", {"A"}, {"B"}), {{1, 0.5, 1}});
    dir.WriteFile("plain-file", "x");
    QDir().mkpath(dir.File("folder.csv"));
    QDir().mkpath(dir.File("folder.xlsx"));
    for (TTableFormat format : kFormats) {
        // The targets are: one in a missing folder, one under a regular file, and one that is an
        // existing directory.
        const QString targets[] = {dir.File("missing/t") + TableFileExtension(format),
                                   dir.File("plain-file/t") + TableFileExtension(format),
                                   dir.File("folder") + TableFileExtension(format)};
        for (const QString& target : targets) {
            SCOPED_TRACE(target.toStdString());
            try {
                ConvertRecording(source, target, format);
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().startsWith("Не удалось записать файл «" + target + "»: "))
                    << e.Message().toStdString();
            }
        }
        // The attempt does not create the missing folder.
        EXPECT_FALSE(QFileInfo::exists(dir.File("missing")));
    }
    // The directory target is left empty.
    EXPECT_EQ(QDir(dir.File("folder.csv")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(RecordingExportTest, ANewTableHasTheUsersUsualPermissionsAndAReplacedOneKeepsItsOwn)
{
    const QString source = dir.File("Arhiv/13.12.26/a.prv");
    WriteRecordedArh(source, ArhMode("Т", {"A"}, {"B"}), {{1, 0.5, 1}});
    dir.WriteFile("probe", "x");
    // The permissions a newly written file gets here; a new table must get the same ones.
    const QFileDevice::Permissions usual = QFile::permissions(dir.File("probe"));
    for (TTableFormat format : kFormats) {
        SCOPED_TRACE(Name(format));
        const QString table = dir.File("t") + TableFileExtension(format);
        ConvertRecording(source, table, format);
        EXPECT_EQ(QFile::permissions(table), usual);
        // Owner-only permissions; converting again over this existing table must keep them.
        const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                             QFileDevice::WriteUser;
        ASSERT_TRUE(QFile::setPermissions(table, own));
        ConvertRecording(source, table, format);
        EXPECT_EQ(QFile::permissions(table), own);
    }
}

TEST_F(RecordingExportTest, ATableIsNeverWrittenOverItsSource)
{
    // The source is named .csv so that a CSV target can resolve to the same file.
    const QString source = dir.File("Arhiv/13.12.26/a.csv");
    WriteRecordedArh(source, ArhMode("Т", {"A"}, {"B"}), {{1, 0.5, 1}});
    const QByteArray before = dir.ReadFile("Arhiv/13.12.26/a.csv");
    // The target is given both directly and through "..", and both forms are refused with the
    // source left unchanged.
    for (const QString& target : {source, dir.File("Arhiv/13.12.26/../13.12.26/a.csv")}) {
        EXPECT_THROW(ConvertRecording(source, target, TTableFormat::Csv), Exception);
        EXPECT_EQ(dir.ReadFile("Arhiv/13.12.26/a.csv"), before);
    }
}

// One record more than a sheet holds: the first sheet is full (the header
// and 1 048 575 records), the last record goes on in a second sheet.
TEST_F(RecordingExportTest, ALongRecordingGoesOnInASecondSheet)
{
    // 1048576 records: the first sheet holds the header plus 1048575 records, and the last record
    // goes on to a second sheet.
    const QString file = dir.File("Arhiv/13.12.26/long.prv");
    {
        QFile f(file);
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = StringToCp1251("Т\r\n1\r\nТемпература\r\nT°C\r\n");
        // The text is written in chunks of about 1 MiB rather than built whole in memory.
        for (int i = 0; i < 1048576; ++i) {
            // Times are 0.04 s apart, written with 12 decimals; values are 1000 + i % 1000,
            // written with 5 decimals.
            text += "    1  " + QByteArray::number(i * 0.04 * kSecond, 'f', 12) + " " +
                    QByteArray::number(1000 + i % 1000, 'f', 5) + "\r\n";
            if (text.size() > (1 << 20)) {
                f.write(text);
                text.clear();
            }
        }
        f.write(text);
    }
    const QString table = dir.File("long.xlsx");
    EXPECT_EQ(ConvertRecording(file, table, TTableFormat::Xlsx).Rows, 1048576);
    const std::vector<TableSheet> sheets = ReadTable(table, {2});
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].Name, "Записи");
    EXPECT_EQ(sheets[0].RowCount, 1048576);
    ASSERT_EQ(sheets[0].Rows.size(), 2u);
    // The first sheet's last record is i = 1048574, so its value is 1000 + 574 = 1574.
    EXPECT_EQ(sheets[0].Rows[1][1].Number, 1000 + 1048574 % 1000);
    EXPECT_EQ(sheets[1].Name, "Записи 2");
    ASSERT_EQ(sheets[1].Rows.size(), 2u);
    EXPECT_EQ(RowTexts(sheets[1].Rows[0]), QStringList({"time", "Температура (T°C)"}));
    // The second sheet repeats the header, and its one record, i = 1048575, has the value 1575.
    EXPECT_EQ(sheets[1].Rows[1][1].Number, 1000 + 1048575 % 1000);
    // The expected time is computed from the same 12-decimal text that the file holds: 1048575 ×
    // 0.04 s = 41943 s, which is 11:39:03.000 on the folder's day.
    const qint64 ms = std::llround(QByteArray::number(1048575 * 0.04 * kSecond, 'f', 12).toDouble() * 86400000.0);
    EXPECT_EQ(sheets[1].Rows[1][0].Text,
              QDateTime(QDate(2026, 12, 13), QTime(0, 0)).addMSecs(ms).toString("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace

/*
 * Converts between the approximation table file and rows of thousandths. Loading reads RecordCount
 * first, finds the last row that has any key, then reads each section key by key into optional
 * values, adding a text line for everything it could not use. Saving takes two steps:
 * AprocRowsToSave turns grid cell texts into thousandths and names the first unusable cell, and
 * SaveAprocTableFile writes the keys and then RecordCount.
 */
#include "calibration/AprocTableFile.h"

#include "platform/IniFile.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kTemp = QStringLiteral("Temp");
const QString kCode = QStringLiteral("Code");
const QString kCode2 = QStringLiteral("Code2");
const QString kMain = QStringLiteral("Main");
const QString kRecordCount = QStringLiteral("RecordCount");

// Row numbers start at 1 and are appended without padding, so section Code2, row 12 gives
// "Code212".
QString Key(const QString& section, int row) { return section + QString::number(row); }

// The rows from RecordCount, listing what is wrong with it.
int RecordCount(const TIniFile& ini, QStringList& unread)
{
    // A missing count falls back to one row, so a file with no Main section still yields row 1.
    if (!ini.ValueExists(kMain, kRecordCount)) {
        unread << kRecordCount + QStringLiteral(": нет в файле, читается одна строка");
        return 1;
    }
    const QString text = ini.ReadString(kMain, kRecordCount, QString());
    int count = 0;
    if (!TryStrToInt(text, count)) {
        unread << kRecordCount + '=' + text + QStringLiteral(": не целое число, читается одна строка");
        return 1;
    }
    // Out-of-range counts are clamped, not refused: RecordCount=-3 reads 0 rows, and one above
    // kAprocMaxRows reads kAprocMaxRows.
    if (count < 0 || count > kAprocMaxRows) {
        const int kept = std::clamp(count, 0, kAprocMaxRows);
        unread << kRecordCount + '=' + text + QStringLiteral(": читается строк: ") + QString::number(kept);
        return kept;
    }
    return count;
}

}  // namespace

TAprocFileTable LoadAprocTableFile(const QString& fileName, bool twoCodes)
{
    const TIniFile ini(fileName);
    TAprocFileTable table;
    const int count = RecordCount(ini, table.Unread);
    QStringList sections = {kTemp, kCode};
    if (twoCodes)
        sections << kCode2;

    // The last row that has any of its keys: rows after it are not in the
    // file at all, and are named once by the count instead of key by key.
    int held = 0;
    // With count 10 and keys only up to Temp7, held ends at 7; rows 8 to 10 are named once below,
    // yet Rows still gets 10 entries.
    for (int i = 1; i <= count; ++i) {
        for (const QString& section : sections) {
            if (ini.ValueExists(section, Key(section, i)))
                held = i;
        }
    }
    if (held < count)
        table.Unread << kRecordCount + '=' + QString::number(count) + QStringLiteral(", а строк в файле: ") +
                            QString::number(held);

    table.Rows.resize(std::size_t(count));
    for (const QString& section : sections) {
        // A missing section is named once instead of key by key; with count 0 no section is
        // required.
        if (count > 0 && !ini.SectionExists(section)) {
            table.Unread << '[' + section + QStringLiteral("]: нет в файле");
            continue;
        }
        // A gap inside the held rows, such as a missing Code5 while Temp6 exists, is named by its
        // key.
        for (int i = 1; i <= held; ++i) {
            const QString key = Key(section, i);
            if (!ini.ValueExists(section, key)) {
                table.Unread << key + QStringLiteral(": нет в файле");
                continue;
            }
            const QString text = ini.ReadString(section, key, QString());
            int value = 0;
            if (!TryStrToInt(text, value)) {
                table.Unread << key + '=' + text;
                continue;
            }
            // Any section other than Temp and Code is Code2, which is only in sections when
            // twoCodes.
            TAprocLoadedRow& row = table.Rows[std::size_t(i - 1)];
            (section == kTemp ? row.Temp : section == kCode ? row.Code : row.Code2) = value;
        }
    }
    return table;
}

TAprocSaveRows AprocRowsToSave(const std::vector<QStringList>& cells, bool twoCodes)
{
    // Cells past these columns, such as a ratio, are cut off by mid below.
    const int columns = twoCodes ? 3 : 2;
    std::vector<QStringList> saved;
    for (std::size_t r = 0; r < cells.size() && r < std::size_t(kAprocMaxRows); ++r)
        saved.push_back(cells[r].mid(0, columns));
    const TAprocRows read = ReadAprocRows(saved, 1);
    TAprocSaveRows result;
    result.Bad = read.Bad;
    // The loop stops at the first bad cell, whether ReadAprocRows found it or the range check
    // below did.
    for (std::size_t r = 0; r < read.Values.size() && result.Bad.Row == 0; ++r) {
        std::int32_t values[3] = {0, 0, 0};
        for (int c = 0; c < columns; ++c) {
            const double value = read.Values[r][std::size_t(c)];
            // A number beyond what a table value holds is no number here.
            if (!(std::fabs(value * 1000.0) <= 2147483647.0)) {
                // Row is 1-based and Column counts from 0 within the saved columns, 0 being the
                // temperature.
                result.Bad = {int(r) + 1, c, saved[r][c]};
                break;
            }
            values[c] = ToThousandths(value);
        }
        result.Rows.push_back({values[0], values[1], values[2]});
    }
    // A row pushed after its bad cell was found is dropped here with the rest, so Rows is empty
    // whenever Bad names a cell.
    if (result.Bad.Row > 0)
        result.Rows.clear();
    return result;
}

bool SaveAprocTableFile(const QString& fileName, const std::vector<TAprocFileRow>& rows, bool twoCodes)
{
    TIniFile ini(fileName);
    int i = 0;
    for (const TAprocFileRow& row : rows) {
        ++i;
        // The first failed write stops the save, leaving earlier keys written and RecordCount
        // unchanged.
        if (!ini.WriteInteger(kTemp, Key(kTemp, i), row.Temp) || !ini.WriteInteger(kCode, Key(kCode, i), row.Code))
            return false;
        if (twoCodes && !ini.WriteInteger(kCode2, Key(kCode2, i), row.Code2))
            return false;
    }
    // RecordCount goes last, so a save cut short leaves the old count; stale keys past i stay and
    // are ignored by it.
    return ini.WriteInteger(kMain, kRecordCount, i);
}

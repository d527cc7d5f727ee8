#include "calibration/AprocTableFile.h"

#include "platform/IniFile.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kTemp = QStringLiteral("Temp");
const QString kCode = QStringLiteral("Code");
const QString kCode2 = QStringLiteral("Code2");
const QString kMain = QStringLiteral("Main");
const QString kRecordCount = QStringLiteral("RecordCount");

QString Key(const QString& section, int row) { return section + QString::number(row); }

}  // namespace

TAprocFileTable LoadAprocTableFile(const QString& fileName, const TAprocTable& defaults, bool twoCodes)
{
    const TIniFile ini(fileName);
    const int count = std::clamp(ini.ReadInteger(kMain, kRecordCount, 1), 0, kAprocMaxRows);
    TAprocFileTable table;
    for (int i = 1; i <= count; ++i) {
        TAprocFileRow row;
        row.Temp = ini.ReadInteger(kTemp, Key(kTemp, i), defaults.Temp[i]);
        row.Code = ini.ReadInteger(kCode, Key(kCode, i), defaults.Code[i]);
        row.Code2 = twoCodes ? ini.ReadInteger(kCode2, Key(kCode2, i), defaults.Code2[i]) : defaults.Code2[i];
        table.Rows.push_back(row);
    }
    return table;
}

TAprocSaveRows AprocRowsToSave(const std::vector<QStringList>& cells, bool twoCodes)
{
    const int columns = twoCodes ? 3 : 2;
    std::vector<QStringList> saved;
    for (std::size_t r = 0; r < cells.size() && r < std::size_t(kAprocMaxRows); ++r)
        saved.push_back(cells[r].mid(0, columns));
    const TAprocRows read = ReadAprocRows(saved, 1);
    TAprocSaveRows result;
    result.Bad = read.Bad;
    for (std::size_t r = 0; r < read.Values.size() && result.Bad.Row == 0; ++r) {
        std::int32_t values[3] = {0, 0, 0};
        for (int c = 0; c < columns; ++c) {
            const double value = read.Values[r][std::size_t(c)];
            // A number beyond what a table value holds is no number here.
            if (!(std::fabs(value * 1000.0) <= 2147483647.0)) {
                result.Bad = {int(r) + 1, c, saved[r][c]};
                break;
            }
            values[c] = ToThousandths(value);
        }
        result.Rows.push_back({values[0], values[1], values[2]});
    }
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
        if (!ini.WriteInteger(kTemp, Key(kTemp, i), row.Temp) || !ini.WriteInteger(kCode, Key(kCode, i), row.Code))
            return false;
        if (twoCodes && !ini.WriteInteger(kCode2, Key(kCode2, i), row.Code2))
            return false;
    }
    return ini.WriteInteger(kMain, kRecordCount, i);
}

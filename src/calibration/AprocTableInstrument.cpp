// The table editor and the instrument: reading the table when the window is
// created, checking it and writing it back on "Применить".
#include "calibration/AprocTableForm.h"

#include "core/AppState.h"
#include "device/Pirometr.h"
#include "platform/Messages.h"
#include "vendrix/Vendrix.h"

#include <QTableWidget>

namespace {

constexpr int kReadCode = 4;
constexpr int kReadTemp = 5;
constexpr int kReadCode2 = 21;
constexpr int kWriteCode = 68;
constexpr int kWriteTemp = 69;
constexpr int kWriteCode2 = 89;
// A whole column of 40 values is 120 bytes; the capacity is the highest
// index of the buffer.
constexpr int kColumnBytes = 3 * kAprocMaxRows;
constexpr int kCapacity = kColumnBytes - 1;

}  // namespace

void TAprocTableForm::FormCreate()
{
    TAprocColumn codes{};
    TAprocColumn temps{};
    TAprocColumn codes2{};
    ReadAprocCode(kReadCode, AprocCount, codes);
    ReadAprocCode(kReadTemp, AprocCount, temps);
    if (twoCodes_)
        ReadAprocCode(kReadCode2, AprocCount, codes2);
    if (IsMeasuring && link_.AttachReceiveHandler && Pirometr())
        link_.AttachReceiveHandler();
    if (AprocReadFailed)
        return;
    for (int i = 1; i <= AprocCount; ++i) {
        AprocTemp[i] = temps[i];
        AprocCode[i] = codes[i];
        AprocCode2[i] = codes2[i];
    }
    SetupGrids();
    ShowTable(AprocCount);
}

void TAprocTableForm::ReadAprocCode(int code, std::uint8_t& count, TAprocColumn& values)
{
    if (AprocReadFailed)
        return;
    TPirometr* model = Pirometr();
    if (!model || !link_.Port) {
        AprocReadFailed = true;
        return;
    }
    unsigned char data[kColumnBytes] = {};
    int length = 0;
    if (!model->ReadFromPir(*link_.Port, code, data, kCapacity, length, true)) {
        AprocReadFailed = true;
        return;
    }
    // Only whole values count, and the table has room for 40.
    const int n = std::min(std::max(length, 0) / 3, kAprocMaxRows);
    for (int i = 0; i < n; ++i)
        values[std::size_t(i) + 1] = BytesToVal(data[3 * i], data[3 * i + 1], data[3 * i + 2]);
    count = std::uint8_t(n);
}

void TAprocTableForm::SaveAprocCode(int code, const TAprocColumn& values)
{
    if (AprocReadFailed)
        return;
    TPirometr* model = Pirometr();
    if (!model || !link_.Port)
        return;
    unsigned char data[kColumnBytes] = {};
    const int n = std::min<int>(AprocCount, kAprocMaxRows);
    for (int i = 0; i < n; ++i)
        ValTo3Bytes(data[3 * i], data[3 * i + 1], data[3 * i + 2], double(values[std::size_t(i) + 1]));
    int length = 3 * n;
    model->SaveToPir(*link_.Port, code, data, kCapacity, length, true);
}

void TAprocTableForm::AplayBtnClick()
{
    QTableWidget* grid = ActiveGrid();
    for (int r = 1; r <= kAprocMaxRows; ++r)
        for (int c = colTemp; c <= colRatio && c < grid->columnCount(); ++c)
            SetCell(grid, r, c, ReplaceFirstComma(Cell(grid, r, c)));

    TAprocTable table;
    for (int i = 1; i <= kAprocMaxRows; ++i) {
        table.Temp[i] = AprocCellValue(Cell(grid, i, colTemp));
        table.Code[i] = AprocCellValue(Cell(grid, i, colCode));
        if (twoCodes_)
            table.Code2[i] = AprocCellValue(Cell(grid, i, colCode2));
    }
    AprocTemp = table.Temp;
    AprocCode = table.Code;
    if (twoCodes_)
        AprocCode2 = table.Code2;

    // Only an empty cell ends the table: one that is not a number is named.
    std::vector<int> columns = {colTemp, colCode};
    if (twoCodes_)
        columns.push_back(colCode2);
    if (ReadRows(grid, columns, int(columns.size())).Bad.Row > 0)
        return;
    const TAprocCheck check = CheckAprocTable(table, twoCodes_, tempMin_);
    if (!check.Ok) {
        MessageDlg(check.Message, DlgType::Information, MsgButtons::OK);
        return;
    }
    if (!Pirometr()) {
        MessageDlg(QStringLiteral("Нет связи с прибором: таблица не записана"), DlgType::Error, MsgButtons::OK);
        return;
    }
    AprocCount = std::uint8_t(check.Count);

    // A second failure in a row ends the connection and frees the model:
    // nothing more is sent after that.
    SaveAprocCode(kWriteCode, AprocCode);
    if (Pirometr())
        SaveAprocCode(kWriteTemp, AprocTemp);
    if (Pirometr() && twoCodes_)
        SaveAprocCode(kWriteCode2, AprocCode2);
    if (Pirometr() && IsMeasuring && link_.AttachReceiveHandler)
        link_.AttachReceiveHandler();
    accept();
}

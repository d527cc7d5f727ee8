// The table editor's files: saving the active grid and loading a file into
// it.
#include "calibration/AprocTableFile.h"
#include "calibration/AprocTableForm.h"

#include "archive/SharedFolder.h"
#include "core/AppState.h"
#include "platform/DateTime.h"
#include "platform/Messages.h"

#include <QFileInfo>
#include <QLocale>
#include <QTableWidget>

namespace {

const QString kFileFilter = QStringLiteral("Файл с таблицей аппроксимации (*.ini)|*.ini|Все файлы|*.*");

// The proposed name: the date as the system writes short dates and the
// time, with the characters a file name cannot hold replaced by points.
QString ProposedFileName()
{
    const QDateTime now = DateTimeToQDateTime(Now());
    QString date = QLocale::system().toString(now.date(), QLocale::ShortFormat);
    date.replace(QLatin1Char('/'), QLatin1Char('.'));
    return date + QLatin1Char(' ') + now.time().toString(QStringLiteral("hh.mm.ss")) + QStringLiteral(".ini");
}

// The file name with its extension replaced by (or given) ".ini".
QString WithIniExtension(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString folder = fileName.left(fileName.size() - name.size());
    return folder + base + QStringLiteral(".ini");
}

}  // namespace

QString TAprocTableForm::AprocFolder() const
{
    return ArhivDir + QStringLiteral("/Aproc");
}

void TAprocTableForm::SaveButtonClick()
{
    const QString folder = AprocFolder();
    // The folder of table files is shared as the archive folder it lies in.
    MakeArchiveFolder(folder);
    TFileDialogOptions options;
    options.Title = QStringLiteral("Сохранение таблицы апроксимации");
    options.FileName = ProposedFileName();
    QString fileName = SaveFileDialog(this, kFileFilter, folder, QStringLiteral(".ini"), options);
    if (fileName.isEmpty())
        return;
    if (options.FilterIndex == 1)
        fileName = WithIniExtension(fileName);
    if (QFileInfo::exists(fileName) &&
        MessageBox(QStringLiteral("Файл с данным именем уже существует.\r\nПерезаписать?"), QStringLiteral("Внимание"),
                   MsgButtons::OKCancel, MsgIcon::Warning) != MsgResult::OK)
        return;

    QTableWidget* grid = ActiveGrid();
    std::vector<QStringList> cells;
    for (int r = 1; r <= kAprocMaxRows; ++r) {
        if (Cell(grid, r, colTemp).trimmed().isEmpty())
            break;
        QStringList row;
        for (int c = colTemp; c <= (twoCodes_ ? colCode2 : colCode); ++c) {
            SetCell(grid, r, c, ReplaceFirstComma(Cell(grid, r, c)));
            row.append(Cell(grid, r, c));
        }
        cells.push_back(row);
    }
    // Every cell is checked before the file is touched, so that a bad cell
    // leaves no half-written table behind.
    const TAprocSaveRows rows = AprocRowsToSave(cells, twoCodes_);
    if (!rows.Error.isEmpty()) {
        MessageDlg(rows.Error, DlgType::Error, MsgButtons::OK);
        return;
    }
    if (!SaveAprocTableFile(fileName, rows.Rows, twoCodes_))
        MessageDlg("Не удалось записать файл " + fileName, DlgType::Error, MsgButtons::OK);
}

void TAprocTableForm::LoadButtonClick()
{
    TFileDialogOptions options;
    options.Title = QStringLiteral("Загрузка таблицы апроксимации");
    const QString fileName = OpenFileDialog(this, kFileFilter, AprocFolder(), options);
    if (fileName.isEmpty())
        return;
    QTableWidget* grid = ActiveGrid();
    ClearRows(grid);

    TAprocTable defaults;
    defaults.Temp = AprocTemp;
    defaults.Code = AprocCode;
    defaults.Code2 = AprocCode2;
    const TAprocFileTable table = LoadAprocTableFile(fileName, defaults, twoCodes_);
    // Shown with all their digits, as the instrument's values are: with
    // fewer, a table loaded and applied would reach the instrument rounded.
    int i = 0;
    for (const TAprocFileRow& row : table.Rows) {
        ++i;
        SetCell(grid, i, colNumber, QString::number(i));
        ShowRow(grid, i, row.Temp, row.Code, row.Code2);
    }
}

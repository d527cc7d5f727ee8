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

// The proposed name: the date as the program's (Russian) locale writes short
// dates and the time, with the characters a file name cannot hold replaced
// by points. The program's locale, not the machine's: on a machine set up in
// English the name would otherwise read "13 Dec 2026".
QString ProposedFileName()
{
    const QDateTime now = DateTimeToQDateTime(Now());
    QString date = QLocale().toString(now.date(), QLocale::ShortFormat);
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

// Lists what a table file did not give, a line each; a long list is cut so
// that the box stays on the screen.
QString UnreadMessage(const QString& fileName, const QStringList& unread)
{
    constexpr int kShown = 20;
    QStringList lines = unread.mid(0, kShown);
    if (unread.size() > kShown)
        lines << QStringLiteral("… и ещё ") + QString::number(unread.size() - kShown);
    return "Файл " + fileName + " загружен не полностью. Не загружено (эти ячейки пусты):\r\n" +
           lines.join(QStringLiteral("\r\n"));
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
    if (rows.Bad.Row > 0) {
        ShowBadCell(grid, colTemp + rows.Bad.Column, rows.Bad);
        return;
    }
    if (!SaveAprocTableFile(fileName, rows.Rows, twoCodes_)) {
        MessageDlg("Не удалось записать файл " + fileName, DlgType::Error, MsgButtons::OK);
        return;
    }
    // Another user of the group may overwrite the table later.
    ShareAsParent(fileName);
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

    // Shown with all their digits, as the instrument's values are: with
    // fewer, a table loaded and applied would reach the instrument rounded.
    // A value the file does not hold leaves its cell empty and is named, so
    // that nothing the user has not seen reaches the instrument.
    const TAprocFileTable table = LoadAprocTableFile(fileName, twoCodes_);
    int i = 0;
    for (const TAprocLoadedRow& row : table.Rows) {
        ++i;
        SetCell(grid, i, colNumber, QString::number(i));
        ShowRow(grid, i, row.Temp, row.Code, row.Code2);
    }
    if (!table.Unread.isEmpty())
        MessageDlg(UnreadMessage(fileName, table.Unread), DlgType::Warning, MsgButtons::OK);
}

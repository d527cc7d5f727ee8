// "Экспортировать в Excel": the graph's lines into a spreadsheet file, which
// is then shown in the desktop's spreadsheet program.
#include "core/AppState.h"
#include "app/MainWindow.h"
#include "app/UserInputBlock.h"
#include "app/WaitCursor.h"
#include "export/ExcelLinesExporter.h"
#include "platform/Exceptions.h"
#include "platform/FileUtils.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QUrl>

namespace {

const QString kExcelFileFilter = QStringLiteral("*.xls|*.xls|Все файлы|*.*");

// Pending messages are processed between points, but at most every few
// milliseconds: often enough for the display, rarely enough that a long
// export spends its time on the file.
constexpr qint64 kProcessEveryMs = 10;

// Writes the file and returns the name it was written under; the user's
// input waits meanwhile, so no other command runs in the middle of it.
QString ExportLines(const std::vector<const TGraphLine*>& lines, const QString& fileName)
{
    TExcelLinesExporter exporter(lines);
    const TUserInputBlock block;
    const TWaitCursor wait;
    QElapsedTimer sinceProcessed;
    sinceProcessed.start();
    exporter.SetProcessMessages([&sinceProcessed] {
        if (sinceProcessed.elapsed() >= kProcessEveryMs) {
            QApplication::processEvents();
            sinceProcessed.restart();
        }
    });
    exporter.BeginFile(fileName);
    exporter.WriteLines();
    return exporter.FileName();
}

} // namespace

void TfrmMain::actExcelExportExecute()
{
    if (!Graphic_)
        return;
    TFileDialogOptions options;
    QString fileName = SaveFileDialog(this, kExcelFileFilter, ArhivDir, QString(), options);
    if (fileName.isEmpty())
        return;
    if (options.FilterIndex == 1)
        fileName = ChangeFileExt(fileName, QStringLiteral(".xls"));

    std::vector<const TGraphLine*> lines;
    for (int ch = 1; ch <= 4; ++ch)
        lines.push_back(Graphic_->Line(ch));
    QString written;
    try {
        written = ExportLines(lines, fileName);
    } catch (const Exception& e) {
        MessageDlg(e.Message(), DlgType::Error, MsgButtons::OK);
        return;
    }
    // Without a spreadsheet program the file simply stays where it is.
    QDesktopServices::openUrl(QUrl::fromLocalFile(written));
}

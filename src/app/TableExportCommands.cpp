// "Экспортировать в CSV" and "Экспортировать в .xlsx": the graph's lines as
// one table, a column per line that holds points, a row per point in time
// order.
#include "app/ArhivCommands.h"
#include "app/MainWindow.h"
#include "app/WaitCursor.h"
#include "archive/RecordingTime.h"
#include "core/AppState.h"
#include "export/SeriesExport.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"

#include <QFileInfo>

void TfrmMain::actCsvExportExecute() { ExportGraphTable(TTableFormat::Csv); }

void TfrmMain::actXlsxExportExecute() { ExportGraphTable(TTableFormat::Xlsx); }

void TfrmMain::ExportGraphTable(TTableFormat format)
{
    if (!Graphic_)
        return;
    const bool fromFile = FileLoaded && !loadedFile_.isEmpty();
    TFileDialogOptions options;
    if (fromFile)
        options.FileName = QFileInfo(TableTargetName(loadedFile_, QString(), format)).fileName();
    QString fileName = SaveFileDialog(this, TableFileFilter(format), ArhivDir, TableFileExtension(format), options);
    if (fileName.isEmpty())
        return;
    if (options.FilterIndex == 1)
        fileName = TableFileName(fileName, format);

    // Points loaded from a recording hold the time of day only; the
    // recording's day folder dates them, as it dates the recording.
    const TDateTime day = fromFile ? RecordingDay(loadedFile_) : Date();
    std::vector<TTableSeries> series;
    for (int ch = 1; ch <= 4; ++ch) {
        const TGraphLine* line = Graphic_->Line(ch);
        if (line->Count() == 0)
            continue;
        TTableSeries s;
        s.Column = {line->Title(), Graphic_->GLine(ch).Dim};
        s.Time.reserve(line->Count());
        s.Value.reserve(line->Count());
        for (int i = 0, n = line->Count(); i < n; ++i) {
            const double t = line->XValue(i);
            s.Time.append(t >= 0 && t < 1 ? day + t : t);
            s.Value.append(line->YValue(i));
        }
        series.push_back(std::move(s));
    }
    try {
        const TWaitCursor wait;
        WriteSeriesTable(*NewTableWriter(format, fileName), series);
    } catch (const Exception& e) {
        MessageDlg(e.Message(), DlgType::Error, MsgButtons::OK);
    }
}

// The archive browser's figures and tables of recorded files: the figures
// of the selected file, and the selected file or all of the day's files as
// CSV or .xlsx tables.
#include "app/ArhivCommands.h"
#include "app/ArhivForm.h"
#include "app/FileStatsForm.h"
#include "app/WaitCursor.h"
#include "core/AlarmLimits.h"
#include "core/AppState.h"
#include "core/RecordingStats.h"
#include "export/RecordingExport.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace {

// Every failure in these commands is shown as an error box with only an OK button.
void ShowError(const QString& text) { MessageDlg(text, DlgType::Error, MsgButtons::OK); }

} // namespace

// Builds the row under the main buttons: Statistics, and Export with a drop-down menu of four
// actions, a file or the whole day, each in CSV or .xlsx. StatsButton_ and ExportButton_ are first
// assigned here, so the constructor must call this before anything uses them.
QWidget* TArhivForm::BuildTableButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    StatsButton_ = new QPushButton(QStringLiteral("Статистика"), row);
    StatsButton_->setObjectName(QStringLiteral("StatsButton"));
    StatsButton_->setToolTip(QStringLiteral("Статистика выбранного файла по каждому каналу"));
    ExportButton_ = new QPushButton(QStringLiteral("Экспорт"), row);
    ExportButton_->setObjectName(QStringLiteral("ExportButton"));
    ExportButton_->setToolTip(QStringLiteral("Записать файлы как таблицы CSV или .xlsx"));
    for (QPushButton* b : {StatsButton_, ExportButton_})
        b->setAutoDefault(false);
    auto* menu = new QMenu(ExportButton_);
    menu->setObjectName(QStringLiteral("ExportMenu"));
    // Each entry's day flag picks ExportDay or ExportFile. Its format is captured by value, so
    // each action keeps its own format after the loop ends.
    const struct {
        const char* name;
        const char* caption;
        TTableFormat format;
        bool day;
    } items[] = {
        {"actExportFileCsv", "Файл в CSV…", TTableFormat::Csv, false},
        {"actExportFileXlsx", "Файл в .xlsx…", TTableFormat::Xlsx, false},
        {"actExportDayCsv", "Все файлы дня в CSV…", TTableFormat::Csv, true},
        {"actExportDayXlsx", "Все файлы дня в .xlsx…", TTableFormat::Xlsx, true},
    };
    for (const auto& item : items) {
        // The captions are UTF-8 literals with Cyrillic letters and an ellipsis, hence fromUtf8.
        // The object names are plain Latin-1.
        QAction* action = menu->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        const TTableFormat format = item.format;
        if (item.day)
            connect(action, &QAction::triggered, this, [this, format] { ExportDay(format); });
        else
            connect(action, &QAction::triggered, this, [this, format] { ExportFile(format); });
    }
    ExportButton_->setMenu(menu);
    layout->addWidget(StatsButton_);
    layout->addWidget(ExportButton_);
    layout->addStretch(1);
    connect(StatsButton_, &QPushButton::clicked, this, &TArhivForm::StatsButtonClick);
    return row;
}

QString TArhivForm::SelectedFile() const
{
    const int index = ComboBox1_->currentIndex();
    // The path joins the folder of listedDay_ with the selected entry. Index -1 gives an empty
    // string, which each caller below treats as nothing to do.
    return index < 0 ? QString() : DayFolder() + QLatin1Char('/') + ComboBox1_->itemText(index);
}

void TArhivForm::StatsButtonClick()
{
    const QString file = SelectedFile();
    if (file.isEmpty())
        return;
    std::vector<TLineStats> lines;
    try {
        const TWaitCursor wait;
        // The file is read and its statistics computed under the wait cursor. An Exception shows
        // its message and leaves any earlier statistics window open.
        lines = RecordingStats(file, ReadAlarmLimits(ExeDir));
    } catch (const Exception& e) {
        ShowError(e.Message());
        return;
    }
    // Only one statistics window is kept: the previous one is closed, and with WA_DeleteOnClose it
    // goes away. The QPointer then follows the new window and turns null once the user closes it.
    if (StatsForm_)
        StatsForm_->close();
    StatsForm_ = new TFileStatsForm(this, file, lines);
    StatsForm_->setAttribute(Qt::WA_DeleteOnClose);
    StatsForm_->show();
}

void TArhivForm::ExportFile(TTableFormat format)
{
    const QString file = SelectedFile();
    if (file.isEmpty())
        return;
    TFileDialogOptions options;
    // The dialog opens in the day folder and is offered only the file-name part of the target that
    // TableTargetName builds with an empty folder.
    options.FileName = QFileInfo(TableTargetName(file, QString(), format)).fileName();
    QString target = SaveFileDialog(this, TableFileFilter(format), DayFolder(), TableFileExtension(format), options);
    if (target.isEmpty())
        return;
    // When FilterIndex is 1 the chosen name goes through TableFileName for the format; with any
    // other filter it is written as typed.
    if (options.FilterIndex == 1)
        target = TableFileName(target, format);
    try {
        const TWaitCursor wait;
        // Any Exception from the conversion is reported as an error box and the dialog stays open.
        ConvertRecording(file, target, format);
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}

void TArhivForm::ExportDay(TTableFormat format)
{
    // An empty list means the day has no files, so no folder is asked for.
    if (ComboBox1_->count() == 0)
        return;
    const QString folder = FolderDialog(this, DayFolder());
    if (folder.isEmpty())
        return;
    QStringList failures;
    int written = 0;
    {
        const TWaitCursor wait;
        // Every listed file is converted into the chosen folder, with its name from
        // TableTargetName. An Exception on one file is collected and the loop goes on, so one bad
        // recording does not stop the rest.
        for (int i = 0; i < ComboBox1_->count(); ++i) {
            const QString file = DayFolder() + QLatin1Char('/') + ComboBox1_->itemText(i);
            const QString target = TableTargetName(file, folder, format);
            try {
                ConvertRecording(file, target, format);
                ++written;
            } catch (const Exception& e) {
                failures << e.Message();
            }
        }
    }
    // With failures, the summary gives the written count out of the list's count and then one
    // message per failed file, for example "3 из 5" followed by two lines.
    if (!failures.isEmpty()) {
        ShowError(QStringLiteral("Записано таблиц: %1 из %2.\n").arg(written).arg(ComboBox1_->count()) +
                  failures.join(QLatin1Char('\n')));
        return;
    }
    // Native separators show the folder in the platform's form, with backslashes on Windows.
    MessageDlg(QStringLiteral("Записано таблиц: %1 в папку %2").arg(written).arg(QDir::toNativeSeparators(folder)),
               DlgType::Information, MsgButtons::OK);
}

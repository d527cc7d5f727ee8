#pragma once
// The archive browser "Архив": the recorded files of one day, chosen on a
// month calendar, opened into the graph or deleted with their companion
// .ini file, the figures of a file, and the day's files as tables (CSV or
// .xlsx, one file or all of them). Created for one use by the main window's
// archive command and shown modally.
#include "app/FileStatsForm.h"
#include "platform/DateTime.h"

#include <QDialog>
#include <QPointer>

class QCalendarWidget;
class QComboBox;
class QPushButton;
class TfrmMain;
enum class TTableFormat;

class TArhivForm : public QDialog {
    Q_OBJECT
public:
    // Lists today's files; "Открыть" is disabled while a measurement runs.
    explicit TArhivForm(TfrmMain* owner);

    QCalendarWidget* MonthCalendar1() const { return MonthCalendar1_; }
    QComboBox* ComboBox1() const { return ComboBox1_; }
    QPushButton* OpenButton() const { return OpenButton_; }
    QPushButton* DeleteButton() const { return DeleteButton_; }
    QPushButton* CancelButton() const { return CancelButton_; }
    QPushButton* StatsButton() const { return StatsButton_; }
    QPushButton* ExportButton() const { return ExportButton_; }
    // The figures shown last, while their window is open.
    TFileStatsForm* StatsForm() const { return StatsForm_; }

    // Fills the list with the files of `day`, the first one selected.
    void ListDay(TDateTime day);
    TDateTime ListedDay() const { return listedDay_; }

public slots:
    void MonthCalendar1Click();
    void OpenButtonClick();
    void DeleteButtonClick();
    void StatsButtonClick();
    // The selected file as a table, to a file the user chooses.
    void ExportFile(TTableFormat format);
    // Every file of the day as a table, into a folder the user chooses.
    void ExportDay(TTableFormat format);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    QString DayFolder() const;
    // The selected file's path; empty when the list is empty.
    QString SelectedFile() const;
    QWidget* BuildTableButtons();

    TfrmMain* owner_;
    QCalendarWidget* MonthCalendar1_ = nullptr;
    QComboBox* ComboBox1_ = nullptr;
    QPushButton* OpenButton_ = nullptr;
    QPushButton* DeleteButton_ = nullptr;
    QPushButton* CancelButton_ = nullptr;
    QPushButton* StatsButton_ = nullptr;
    QPushButton* ExportButton_ = nullptr;
    QPointer<TFileStatsForm> StatsForm_;
    TDateTime listedDay_ = 0;
};

#pragma once
// The program settings dialog "Настройка программы": hints, the exit
// question, automatic recording, the archive folder and the decimals of the
// indicator, read from ini/ProgSet.ini when the dialog is created and
// written back by "Применить". Creating it sets the program-wide recording
// switch from the file, so the instance the start-up creates (and never
// shows) gives AutoSave its first value. Leaving the folder edit switches
// the program's archive folder at once.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class TfrmMain;

// A net port as the dialog writes it: the edit's text without its first
// blank.
QString NetPortText(const QString& editText);

class TProgSetForm : public QDialog {
    Q_OBJECT
public:
    // `main` receives the indicator's decimals on "Применить"; may be null.
    explicit TProgSetForm(TfrmMain* main, QWidget* parent = nullptr);

    QTreeWidget* TreeView1 = nullptr;
    QStackedWidget* Pages = nullptr;
    QWidget* MainPage = nullptr;
    QWidget* FoldersPage = nullptr;
    QWidget* IndicatorPage = nullptr;
    QWidget* NetPage = nullptr;   // carries the net ports through; never shown
    QCheckBox* cbShowHints = nullptr;
    QCheckBox* cbNotConfirmClose = nullptr;
    QCheckBox* cbAutoSave = nullptr;
    QLineEdit* deArhivDir = nullptr;
    QToolButton* deArhivDirButton = nullptr;
    QSpinBox* seNums = nullptr;
    QLineEdit* meServerPort = nullptr;
    QLineEdit* meClientPort = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* ApplyBtn = nullptr;

    // The page on show: the selected tree item's.
    QWidget* CurrentPage() const;

public slots:
    void TreeView1Change();
    // Leaving the folder edit: an existing folder, or one created one level
    // below an existing one, becomes the archive folder; anything else puts
    // the current archive folder back into the edit without a word.
    void deArhivDirExit();
    void deArhivDirButtonClick();
    void ApplyBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    QWidget* NewPage(const QString& name);

    TfrmMain* main_;
};

#pragma once
// The printer setup ("Настройка принтера"): which printer, which paper and
// which way up the page lies. It only sets the printer up, so it looks like
// no print dialog: nothing to print, no copies or pages, and its buttons
// are "OK" and "Отмена".
#include <QDialog>
#include <QPageSize>
#include <QString>

class QComboBox;
class QLabel;
class QPrinter;
class QPrinterInfo;
class QPushButton;
class QRadioButton;

class TPrinterSetupDlg : public QDialog {
    Q_OBJECT
public:
    // Shows the printers the system has, with `printer`'s choice selected.
    explicit TPrinterSetupDlg(QPrinter& printer, QWidget* parent = nullptr);

    // Puts the choice into the printer; called on "OK".
    void Apply();

    QComboBox* cbPrinter = nullptr;
    QLabel* lbDescription = nullptr;
    QLabel* lbLocation = nullptr;
    QComboBox* cbPaperSize = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;

private slots:
    void cbPrinterChange(int index);

private:
    // The paper sizes of the printer `info` describes; `keep` stays selected
    // when that printer has it, otherwise the printer's own default.
    void FillPaperSizes(const QPrinterInfo& info, const QPageSize& keep);

    QPrinter& printer_;
};

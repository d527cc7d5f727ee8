#pragma once
// The print dialog of the graph: a preview of the printer page with the
// plot's image on it, which the user moves and resizes with the mouse
// (TMover), the size mode "Нормальный" or "Вписать", and the choice of the
// printer. "Печать" prints the image at the place of the page that the
// preview shows. Created at start-up; the image's place, the size mode and
// the preview stay from one print to the next.
#include <QDialog>
#include <QPrinter>
#include <QRect>
#include <QSize>

class QComboBox;
class QFrame;
class QPushButton;
class TGraphPlot;
class TMover;
class TPictureImage;

class TMFPrintDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPageOuterSize = 380;

    explicit TMFPrintDlg(QWidget* parent = nullptr);
    ~TMFPrintDlg() override;

    // Shows the dialog for the plot and prints on "Печать". False when
    // nothing was printed (no printer, cancelled, the printer failed).
    bool PrintPlot(TGraphPlot* plot);

    // Steps of PrintPlot before and after the dialog is shown, for callers
    // that show it themselves.
    bool PreparePrint(TGraphPlot* plot);
    bool PrintImage();

    // The printer the dialog prints on, shared with the printer setup.
    QPrinter& Printer() { return printer_; }
    // The printer page in printer pixels.
    QSize PrinterPage() const;

    QFrame* PageOuter = nullptr;
    QFrame* PageShape = nullptr;
    TPictureImage* PlotImage = nullptr;
    QComboBox* cbAspectSize = nullptr;
    QPushButton* btSetPrinter = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btClose = nullptr;
    TMover* Mover = nullptr;

    int PlotWidth = 0;
    int PlotHeight = 0;
    QRect PageRect;
    QRect InnerRect;
    bool FitMode = false;
    bool FirstPrint = true;

public slots:
    void cbAspectSizeChange(int index);
    void btSetPrinterClick();

private:
    void FormCreate();
    // A printer the system has, keeping the chosen one while it exists.
    bool SelectPrinter();
    void ComputePagePreview();
    void PlaceImage();
    void RenderImage();
    // After the printer or its page changed: a new preview, and the image
    // placed again when the page turned or the image no longer fits on it.
    // True when it was placed again; drawing it afresh is the caller's.
    bool PageChanged();

    QPrinter printer_;
    TGraphPlot* plot_ = nullptr;
    QSize previewPage_;
};

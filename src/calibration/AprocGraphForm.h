#pragma once
// The approximation graph editor: the table's points on a plot (temperature
// against code; for a two-code table also the second code and the ratio),
// polynomial and spline fits over a chosen interval drawn as curves for
// comparison, and points added, deleted and dragged with the mouse.
//
// Split into files by concern: AprocGraphForm.cpp (the window, its lines and
// the plot), AprocGraphCurves.cpp (fits and the list of curves) and
// PointMover.cpp (the mouse).
#include "calibration/AprocPoints.h"

#include <QDialog>
#include <QLabel>
#include <QPointF>
#include <array>
#include <vector>

class QComboBox;
class QCPGraph;
class QCustomPlot;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QToolButton;
class TPirometr;
class TPointMover;
class TRxSpinEdit;
struct TAprocLink;

class TfrmAprocGraph : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAprocGraph(QWidget* parent = nullptr);
    ~TfrmAprocGraph() override;

    TAprocPointList Points1;  // temperature, first code
    TAprocPointList Points2;  // temperature, second code (two-code tables)
    TAprocPointList Points3;  // temperature, ratio of the codes
    std::vector<QCPGraph*> ResultLines;
    TAprocPointList* FitPoints = nullptr;
    TPointMover* Mover = nullptr;

    QCustomPlot* XYPlot = nullptr;
    std::array<QCPGraph*, 4> ndsXYLine{};  // ndsXYLine1..ndsXYLine4
    QComboBox* cbActiveLine = nullptr;
    TRxSpinEdit* spnedtLeftBound = nullptr;
    TRxSpinEdit* spnedtRightBound = nullptr;
    QGroupBox* rgrAprocType = nullptr;
    std::array<QRadioButton*, 3> rgrAprocTypeItems{};
    QLabel* lblAprocValue = nullptr;
    QSpinBox* spnedtAprocValue = nullptr;
    QSpinBox* spnedtPointsCount = nullptr;
    QPushButton* BtnApproc = nullptr;
    QListWidget* lstbxLinesList = nullptr;
    QToolButton* btnDelLine = nullptr;
    QToolButton* btnLineColor = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Передать данные в основную форму"
    QToolButton* btnAddPoint = nullptr;
    QToolButton* btnDelPoint = nullptr;
    QStatusBar* StatusBar = nullptr;
    std::array<QLabel*, 3> StatusPanels{};

    // Appends one point per abscissa and registers the list with the mover.
    void LoadPoints(const std::vector<double>& x, const std::vector<double>& y, TAprocPointList& list);
    // Legends of the lines from the model's active graph mode, asking the
    // instrument for it first when it is unknown.
    void SetupLines(TPirometr* Model, const TAprocLink& link);
    void ActivateLine(int n, TAprocPointList& L);
    int AprocTypeIndex() const;
    void SetAprocTypeIndex(int index);
    // Redraws the point lines from the lists.
    void RefreshPoints();
    // Both axes around the points of the active line.
    void FitAxesToPoints();

public slots:
    void BtnApprocClick();
    void rgrAprocTypeClick();
    void cbActiveLineChange(int index);
    void lstbxLinesListClick();
    void btnLineColorClick();
    void btnDelLineClick();
    void BitBtn1Click();
    void btnAddPointClick();
    void btnDelPointClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void BuildPlot();
    QWidget* BuildLeftPanel();
    void SetupCurveList();
    QCPGraph* NewResultLine();
    void RenumberCurves();
    TAprocPointList* PointsOf(int n);

    QPointF pressPos_;
};

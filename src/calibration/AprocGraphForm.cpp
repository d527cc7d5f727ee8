// The graph editor's window: the plot with its point lines, the line chooser
// and bounds, the point modes and the status bar.
#include "calibration/AprocGraphForm.h"

#include "calibration/AprocTableForm.h"
#include "calibration/PointMover.h"
#include "device/Pirometr.h"
#include "platform/NumberText.h"
#include "platform/RxSpinEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

// ActivateLine draws the active point line in this colour and every other point line in
// kOtherLine; the points themselves are red circles.
const QColor kActiveLine(Qt::blue);
const QColor kOtherLine(Qt::black);

// Axis labels in the format "###0.##".
class TAprocTicker : public QCPAxisTicker {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        // Every tick goes through FormatFloat with the same pattern, whatever locale or precision
        // the axis passes.
        return FormatFloat(QStringLiteral("###0.##"), tick);
    }
};

TRxSpinEdit* BoundEdit(const char* name, double value, QWidget* parent)
{
    // Both fit bounds share three decimals, a step of 10 and a range of ±1e7.
    auto* edit = new TRxSpinEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDecimals(3);
    edit->setSingleStep(10);
    edit->setRange(-1e7, 1e7);
    edit->setValue(value);
    return edit;
}

// The legend of line j of the active graph mode, or the grid's column name
// when the mode is unknown or names fewer lines.
QString Legend(const TPirometr* model, int j)
{
    // Used when the graph mode names no line; j comes from SetupLines, which keeps it below 3.
    static const char* const fallback[3] = {"Код (0,95 мкм)", "Код (1,55 мкм)", "Код (отношение)"};
    if (model) {
        const TGModes& modes = model->GModes;
        const int active = modes.ActiveGMode;
        // The active mode is used only when its index lies within GMods, so -1 (unknown) falls
        // through.
        if (active >= 0 && active < int(modes.GMods.size())) {
            const TGraphMode& mode = modes.GMods[std::size_t(active)];
            if (j < int(mode.Lines.size()) && !mode.Lines[std::size_t(j)].isEmpty())
                return mode.Lines[std::size_t(j)];
        }
    }
    // A model with AprocCodeNum other than 2 gets the single name; with no model at all, the
    // per-line names are used.
    if (model && model->AprocCodeNum != 2)
        return QStringLiteral("Код");
    return QString::fromUtf8(fallback[j]);
}

}  // namespace

TfrmAprocGraph::TfrmAprocGraph(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAprocGraph"));
    setWindowTitle(QStringLiteral("Апроксимация"));
    // All widgets are built in the constructor, so the header's pointers are set before any setup
    // call.
    FormCreate();
}

TfrmAprocGraph::~TfrmAprocGraph() = default;

void TfrmAprocGraph::FormCreate()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* toolbar = new QToolBar(this);
    BitBtn1 = new QPushButton(QStringLiteral("Передать данные в основную форму"), toolbar);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    toolbar->addWidget(BitBtn1);
    toolbar->addSeparator();
    btnAddPoint = new QToolButton(toolbar);
    btnAddPoint->setObjectName(QStringLiteral("btnAddPoint"));
    btnAddPoint->setText(QStringLiteral("+"));
    btnAddPoint->setToolTip(QStringLiteral("Добавить точку"));
    // Both mode buttons are checkable toggles, and their click handlers keep them exclusive.
    btnAddPoint->setCheckable(true);
    btnDelPoint = new QToolButton(toolbar);
    btnDelPoint->setObjectName(QStringLiteral("btnDelPoint"));
    btnDelPoint->setText(QStringLiteral("−"));
    btnDelPoint->setToolTip(QStringLiteral("Удалить точку"));
    btnDelPoint->setCheckable(true);
    toolbar->addWidget(btnAddPoint);
    toolbar->addWidget(btnDelPoint);
    root->addWidget(toolbar);

    auto* middle = new QHBoxLayout;
    middle->addWidget(BuildLeftPanel());
    // The left panel is built first; the plot has to exist before the mover, which is constructed
    // on XYPlot.
    BuildPlot();
    middle->addWidget(XYPlot, 1);
    root->addLayout(middle, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    // Panel 0 receives the mover's cursor text and panel 1 its drag text.
    const int widths[3] = {200, 200, 50};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(StatusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        StatusBar->addWidget(panel);
        StatusPanels[std::size_t(i)] = panel;
    }
    root->addWidget(StatusBar);

    // The mover works on the plot's mouse events. Its PointsChanged signal redraws the point
    // lines, and its texts go to the first two status panels.
    Mover = new TPointMover(XYPlot);
    connect(Mover, &TPointMover::PointsChanged, this, &TfrmAprocGraph::RefreshPoints);
    connect(Mover, &TPointMover::CursorText, StatusPanels[0], &QLabel::setText);
    connect(Mover, &TPointMover::DragText, StatusPanels[1], &QLabel::setText);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmAprocGraph::BitBtn1Click);
    connect(btnAddPoint, &QToolButton::clicked, this, &TfrmAprocGraph::btnAddPointClick);
    connect(btnDelPoint, &QToolButton::clicked, this, &TfrmAprocGraph::btnDelPointClick);
    // The line chooser starts empty; SetupLines fills it.
    cbActiveLine->clear();
    resize(980, 640);
}

QWidget* TfrmAprocGraph::BuildLeftPanel()
{
    auto* panel = new QWidget(this);
    panel->setFixedWidth(190);
    auto* layout = new QVBoxLayout(panel);

    layout->addWidget(new QLabel(QStringLiteral("Выбор линии:"), panel));
    cbActiveLine = new QComboBox(panel);
    cbActiveLine->setObjectName(QStringLiteral("cbActiveLine"));
    layout->addWidget(cbActiveLine);

    layout->addWidget(new QLabel(QStringLiteral("Участок апроксимации"), panel));
    spnedtLeftBound = BoundEdit("spnedtLeftBound", 0, panel);
    spnedtRightBound = BoundEdit("spnedtRightBound", 100, panel);
    layout->addWidget(spnedtLeftBound);
    layout->addWidget(spnedtRightBound);

    rgrAprocType = new QGroupBox(QStringLiteral("Вид апроксимации"), panel);
    rgrAprocType->setObjectName(QStringLiteral("rgrAprocType"));
    auto* types = new QVBoxLayout(rgrAprocType);
    auto* group = new QButtonGroup(rgrAprocType);
    // Button ids 0..2 match AprocTypeIndex and the cases in rgrAprocTypeClick.
    const char* const items[3] = {"Полиномом", "Сплайнами", "Линией"};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(QString::fromUtf8(items[i]), rgrAprocType);
        group->addButton(item, i);
        types->addWidget(item);
        rgrAprocTypeItems[std::size_t(i)] = item;
    }
    // Polynomial is preselected, matching the label's initial text.
    rgrAprocTypeItems[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, &TfrmAprocGraph::rgrAprocTypeClick);
    layout->addWidget(rgrAprocType);

    lblAprocValue = new QLabel(QStringLiteral("Степень полинома"), panel);
    lblAprocValue->setObjectName(QStringLiteral("lblAprocValue"));
    layout->addWidget(lblAprocValue);
    spnedtAprocValue = new QSpinBox(panel);
    spnedtAprocValue->setObjectName(QStringLiteral("spnedtAprocValue"));
    // Wide enough to reach the values the fits refuse, which then say why;
    // narrow enough that a fit stays quick.
    spnedtAprocValue->setRange(-100, 100);
    spnedtAprocValue->setValue(3);
    layout->addWidget(spnedtAprocValue);

    layout->addWidget(new QLabel(QStringLiteral("Колличество точек"), panel));
    spnedtPointsCount = new QSpinBox(panel);
    spnedtPointsCount->setObjectName(QStringLiteral("spnedtPointsCount"));
    // A fitted curve is drawn with at least 2 points, 30 by default.
    spnedtPointsCount->setRange(2, 100);
    spnedtPointsCount->setSingleStep(10);
    spnedtPointsCount->setValue(30);
    layout->addWidget(spnedtPointsCount);

    BtnApproc = new QPushButton(QStringLiteral("Апроксимировать"), panel);
    BtnApproc->setObjectName(QStringLiteral("BtnApproc"));
    BtnApproc->setAutoDefault(false);
    layout->addWidget(BtnApproc);

    auto* curveBar = new QHBoxLayout;
    btnDelLine = new QToolButton(panel);
    btnDelLine->setObjectName(QStringLiteral("btnDelLine"));
    btnDelLine->setText(QStringLiteral("Удалить"));
    btnDelLine->setToolTip(QStringLiteral("Удалить линию"));
    btnLineColor = new QToolButton(panel);
    btnLineColor->setObjectName(QStringLiteral("btnLineColor"));
    btnLineColor->setText(QStringLiteral("Цвет"));
    btnLineColor->setToolTip(QStringLiteral("Цвет линии"));
    curveBar->addWidget(btnDelLine);
    curveBar->addWidget(btnLineColor);
    curveBar->addStretch(1);
    layout->addLayout(curveBar);
    lstbxLinesList = new QListWidget(panel);
    lstbxLinesList->setObjectName(QStringLiteral("lstbxLinesList"));
    layout->addWidget(lstbxLinesList, 1);
    SetupCurveList();

    // Connected to activated, which fires on user choice only, so ActivateLine's own
    // setCurrentIndex does not call back.
    connect(cbActiveLine, &QComboBox::activated, this, &TfrmAprocGraph::cbActiveLineChange);
    connect(BtnApproc, &QPushButton::clicked, this, &TfrmAprocGraph::BtnApprocClick);
    connect(lstbxLinesList, &QListWidget::itemClicked, this, &TfrmAprocGraph::lstbxLinesListClick);
    connect(btnDelLine, &QToolButton::clicked, this, &TfrmAprocGraph::btnDelLineClick);
    connect(btnLineColor, &QToolButton::clicked, this, &TfrmAprocGraph::btnLineColorClick);
    return panel;
}

void TfrmAprocGraph::BuildPlot()
{
    XYPlot = new QCustomPlot(this);
    XYPlot->setObjectName(QStringLiteral("XYPlot"));
    XYPlot->setBackground(Qt::white);
    XYPlot->axisRect()->setBackground(Qt::white);
    XYPlot->setToolTip(QStringLiteral("<<Левая кнопка мыши>> - сдвиг \r\n<<Shift>> - увеличение\r\n"
                                      "<<Shift + Левый клик>> - исходный масштаб\r\n<<Alt>> - Сдвиг точки"));
    XYPlot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    for (QCPAxis* axis : {XYPlot->xAxis, XYPlot->yAxis}) {
        axis->setTicker(QSharedPointer<TAprocTicker>::create());
        axis->grid()->setVisible(true);
        axis->grid()->setPen(QPen(QColor(160, 160, 160), 0, Qt::DotLine));
    }
    XYPlot->xAxis->setLabel(QStringLiteral("T°C"));
    // Four point lines are created hidden, as graphs 0..3, ahead of any fitted curve. showEvent
    // shows the first and SetupLines shows those with legends.
    for (std::size_t n = 0; n < ndsXYLine.size(); ++n) {
        QCPGraph* line = XYPlot->addGraph();
        line->setName(QStringLiteral("ndsXYLine%1").arg(n + 1));
        line->setPen(QPen(kOtherLine));
        line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::red), QBrush(Qt::red), 7));
        line->setVisible(false);
        ndsXYLine[n] = line;
    }
    XYPlot->legend->setVisible(false);

    // Shift with a click, without a drag, gives back the scale of the points.
    connect(XYPlot, &QCustomPlot::mouseRelease, this, [this](QMouseEvent* event) {
        // The press position comes from the mousePress handler below. A release less than 3 pixels
        // away by Manhattan length counts as a click, not a drag.
        const QPointF moved = event->position() - pressPos_;
        if ((event->modifiers() & Qt::ShiftModifier) && event->button() == Qt::LeftButton &&
            moved.manhattanLength() < 3) {
            FitAxesToPoints();
            XYPlot->replot();
        }
    });
    connect(XYPlot, &QCustomPlot::mousePress, this, [this](QMouseEvent* event) {
        pressPos_ = event->position();
    });
}

void TfrmAprocGraph::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first line is shown here; SetupLines shows the others for a two-code table.
    ndsXYLine[0]->setVisible(true);
    RefreshPoints();
}

TAprocPointList* TfrmAprocGraph::PointsOf(int n)
{
    // Numbers 1..3 match the chooser row plus one; any other number gives null.
    switch (n) {
    case 1: return &Points1;
    case 2: return &Points2;
    case 3: return &Points3;
    default: return nullptr;
    }
}

void TfrmAprocGraph::LoadPoints(const std::vector<double>& x, const std::vector<double>& y, TAprocPointList& list)
{
    for (std::size_t i = 0; i < x.size(); ++i)
        list.push_back({x[i], i < y.size() ? y[i] : 0.0});
    // Lists are registered in call order, so the order of LoadPoints calls decides which list is
    // Lists[0], [1] and [2].
    Mover->Lists.push_back(&list);
}

void TfrmAprocGraph::SetupLines(TPirometr* Model, const TAprocLink& link)
{
    // The instrument is asked only when the model exists, has no active graph mode, and a reader
    // is supplied.
    if (Model && Model->GModes.ActiveGMode == -1 && link.ReadCurrentGMode) {
        const int mode = link.ReadCurrentGMode();
        // A second failure in a row may have ended the connection.
        Model = Pirometr();
        if (Model)
            Model->GModes.ActiveGMode = mode;
    }
    // Three lines are used only when at least three lists are loaded, matching TwoCodes; otherwise
    // only the first.
    const int lines = Mover->Lists.size() >= 3 ? 3 : 1;
    // Cleared so that repeated calls do not duplicate the chooser's items.
    cbActiveLine->clear();
    for (int j = 0; j < lines; ++j) {
        const QString legend = Legend(Model, j);
        ndsXYLine[std::size_t(j)]->setVisible(true);
        ndsXYLine[std::size_t(j)]->setName(legend);
        cbActiveLine->addItem(legend);
    }
    RefreshPoints();
}

void TfrmAprocGraph::ActivateLine(int n, TAprocPointList& L)
{
    for (std::size_t i = 0; i < ndsXYLine.size(); ++i) {
        QPen pen = ndsXYLine[i]->pen();
        // n is 1-based: n = 2 colours ndsXYLine[1] blue and the other three black.
        pen.setColor(int(i) == n - 1 ? kActiveLine : kOtherLine);
        ndsXYLine[i]->setPen(pen);
    }
    // The bounds become the temperatures of the first and last points; an empty list leaves them
    // as they were.
    if (!L.empty()) {
        spnedtLeftBound->setValue(L.front().X);
        spnedtRightBound->setValue(L.back().X);
    }
    // BtnApprocClick fits this list until another line is activated.
    FitPoints = &L;
    Mover->ActiveList = n - 1;
    // Blocks the chooser's signals while its index is set here.
    const QSignalBlocker block(cbActiveLine);
    cbActiveLine->setCurrentIndex(n - 1);
    FitAxesToPoints();
    XYPlot->replot();
}

void TfrmAprocGraph::cbActiveLineChange(int index)
{
    // A row beyond the loaded lists is ignored.
    if (TAprocPointList* list = PointsOf(index + 1); list && index < int(Mover->Lists.size()))
        ActivateLine(index + 1, *list);
}

void TfrmAprocGraph::RefreshPoints()
{
    for (int n = 1; n <= 3; ++n) {
        const TAprocPointList* list = PointsOf(n);
        QVector<double> x, y;
        for (const TAprocPoint& p : *list) {
            x.append(p.X);
            y.append(p.Y);
        }
        // Passes alreadySorted, so QCustomPlot keeps the list order rather than sorting by
        // temperature.
        ndsXYLine[std::size_t(n - 1)]->setData(x, y, true);
    }
    XYPlot->replot();
}

void TfrmAprocGraph::FitAxesToPoints()
{
    // The codes run into thousands and the ratio stays near 1: the view
    // follows the active line, so that its points can be picked.
    const TAprocPointList* points = Mover->ActivePoints();
    // With no active line or no points, the axes stay as they are.
    if (!points || points->empty())
        return;
    double xmin = points->front().X;
    double xmax = xmin;
    double ymin = points->front().Y;
    double ymax = ymin;
    for (const TAprocPoint& p : *points) {
        xmin = std::min(xmin, p.X);
        xmax = std::max(xmax, p.X);
        ymin = std::min(ymin, p.Y);
        ymax = std::max(ymax, p.Y);
    }
    const auto widen = [](double lo, double hi) {
        // Adds a 5% margin on each side. A single value gets 5% of its magnitude but at least 1,
        // so all Y = 1 gives 0..2 and all Y = 4000 gives 3800..4200.
        const double margin = hi > lo ? (hi - lo) * 0.05 : std::max(1.0, std::abs(lo) * 0.05);
        return QCPRange(lo - margin, hi + margin);
    };
    XYPlot->xAxis->setRange(widen(xmin, xmax));
    XYPlot->yAxis->setRange(widen(ymin, ymax));
}

void TfrmAprocGraph::btnAddPointClick()
{
    // Turning one mode on turns the other's button and flag off; turning it off clears only its
    // own flag.
    Mover->AddMode = btnAddPoint->isChecked();
    if (btnAddPoint->isChecked()) {
        btnDelPoint->setChecked(false);
        Mover->DeleteMode = false;
    }
}

void TfrmAprocGraph::btnDelPointClick()
{
    Mover->DeleteMode = btnDelPoint->isChecked();
    if (btnDelPoint->isChecked()) {
        btnAddPoint->setChecked(false);
        Mover->AddMode = false;
    }
}

void TfrmAprocGraph::BitBtn1Click()
{
    // Closes the dialog with an accepted result; Points1..3 keep their edits.
    accept();
}

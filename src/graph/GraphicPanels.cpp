// The widgets of the graph window: the plot on the left, the side panel with
// readings, lamps, lines panel, point limit, pan and zoom buttons and colour
// swatches on the right, the tool bar on top and the status bar below.
#include "graph/ColorSwatch.h"
#include "graph/Graphic.h"
#include "graph/WrapCheckBox.h"
#include "platform/LEDLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The side panel keeps this width whatever the window's size; the plot, added with stretch 1,
// takes all the width left over.
constexpr int kSidePanelWidth = 235;

// Makes a bold label of the given pixel size whose text colour comes from the palette's WindowText
// role; the parent widget owns it.
QLabel* ReadingLabel(const QString& name, const QString& text, const QColor& color, int pixelSize,
                     QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

// Builds the fixed 30 by 26 pixel buttons of the pan and zoom groups; with no focus policy, a
// click on one leaves keyboard focus where it was.
QPushButton* ToolButton(const QString& name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setFixedSize(30, 26);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Graph_ must exist before BuildSidePanel runs, because the lines panel built inside it adds its
// four series to Graph_; only then are the timer and the plot's mouse signals wired.
void TGraphic::BuildWindow()
{
    setObjectName(QStringLiteral("Graphic"));
    setWindowTitle(QStringLiteral("График"));

    GraphActionToolBar_ = new QToolBar(this);
    GraphActionToolBar_->setObjectName(QStringLiteral("GraphActionToolBar"));
    GraphActionToolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    GraphActionToolBar_->setMovable(false);
    addToolBar(Qt::TopToolBarArea, GraphActionToolBar_);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    Graph_ = new TGraphPlot(central);
    Graph_->setObjectName(QStringLiteral("Graph"));
    layout->addWidget(Graph_, 1);
    layout->addWidget(BuildSidePanel());
    setCentralWidget(central);

    StatusBar_ = new QStatusBar(this);
    StatusBar_->setObjectName(QStringLiteral("StatusBar"));
    StatusBar_->setSizeGripEnabled(true);
    // The single status label takes all spare width of the bar (stretch 1) but never shrinks below
    // 50 pixels.
    StatusPanel_ = new QLabel(StatusBar_);
    StatusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel_->setMinimumWidth(50);
    StatusBar_->addWidget(StatusPanel_, 1);
    setStatusBar(StatusBar_);

    // Created stopped: nothing here starts it, and once started it calls Timer1Timer every 100 ms.
    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(100);
    connect(Timer1_, &QTimer::timeout, this, &TGraphic::Timer1Timer);

    // TPeriodMarker connects to these same plot signals, so both it and the window see every
    // press, move and release.
    connect(Graph_, &TGraphPlot::MouseDown, this, &TGraphic::GraphMouseDown);
    connect(Graph_, &TGraphPlot::MouseMove, this, &TGraphic::GraphMouseMove);
    connect(Graph_, &TGraphPlot::MouseUp, this, &TGraphic::GraphMouseUp);
}

QWidget* TGraphic::BuildSidePanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("SidePanel"));
    panel->setFixedWidth(kSidePanelWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 2, 2, 2);
    column->setSpacing(4);

    // Limits in 14 pixel type, dark red for Tmax and dark blue for Tmin; the measured value in red
    // at 24 pixels, with no text until it is set.
    TmaxLabel_ = ReadingLabel(QStringLiteral("TmaxLabel"), QStringLiteral("Tmax"), QColor(128, 0, 0), 14, panel);
    TizLabel_ = ReadingLabel(QStringLiteral("TizLabel"), QStringLiteral("Tизм."), Qt::red, 14, panel);
    TemperatureLabel_ = ReadingLabel(QStringLiteral("TemperatureLabel"), QString(), Qt::red, 24, panel);
    // Sized once for the widest reading, so that the new text every 100 ms
    // while measuring repaints the label without laying the window out again.
    const QFontMetrics metrics(TemperatureLabel_->font());
    // Width is the advance of that sample string plus 4 pixels of slack; height is the font's line
    // height, but at least 30 pixels.
    TemperatureLabel_->setFixedSize(metrics.horizontalAdvance(QStringLiteral("-8388.607°C")) + 4,
                                    std::max(30, metrics.height()));
    TminLabel_ = ReadingLabel(QStringLiteral("TminLabel"), QStringLiteral("Tmin"), QColor(0, 0, 128), 14, panel);
    column->addWidget(TmaxLabel_);
    column->addWidget(TizLabel_);
    column->addWidget(TemperatureLabel_);
    column->addWidget(TminLabel_);

    Panel7_ = new QWidget(panel);
    Panel7_->setObjectName(QStringLiteral("Panel7"));
    auto* lamps = new QVBoxLayout(Panel7_);
    lamps->setContentsMargins(0, 0, 0, 0);
    lamps->setSpacing(1);
    const QString captions[6] = {
        QStringLiteral("Батарея разряжена"), QStringLiteral("Tизм<Tmin"), QStringLiteral("Tизм>Tmax"),
        QStringLiteral("Ткорп. <Ткорп. min"), QStringLiteral("Ткорп. >Ткорп. min"), QString()};
    // Each lamp starts red, is named RSP1Led to RSP6Led (i + 1, so names count from 1) and is kept
    // in leds_ under its zero-based index.
    for (int i = 0; i < 6; ++i) {
        auto* led = new TLEDLabel(captions[i], lcRed, Panel7_);
        led->setObjectName(QStringLiteral("RSP%1Led").arg(i + 1));
        lamps->addWidget(led);
        leds_[i] = led;
    }
    // The sixth lamp, whose caption is empty, is built and stored like the others but hidden, so
    // leds_ still holds six valid pointers.
    leds_[5]->hide();
    column->addWidget(Panel7_);

    cbAutoDrag_ = new QCheckBox(QStringLiteral("Автосдвиг"), panel);
    cbAutoDrag_->setObjectName(QStringLiteral("cbAutoDrag"));
    // clicked is emitted only by user clicks, not by setChecked, so setting the box from code does
    // not call cbAutoDragClick.
    connect(cbAutoDrag_, &QCheckBox::clicked, this, &TGraphic::cbAutoDragClick);
    column->addWidget(cbAutoDrag_);

    column->addWidget(BuildLinesPanel());

    auto* limit = new QHBoxLayout();
    limit->addWidget(new QLabel(QStringLiteral("Количество точек"), panel));
    rseMaxPoint_ = new QSpinBox(panel);
    rseMaxPoint_->setObjectName(QStringLiteral("rseMaxPoint"));
    // Range 0 to 99999, counted in the unit named by the label after it; the C locale keeps
    // display and parsing independent of the system locale.
    rseMaxPoint_->setRange(0, 99999);
    rseMaxPoint_->setLocale(QLocale::c());
    connect(rseMaxPoint_, qOverload<int>(&QSpinBox::valueChanged), this, &TGraphic::rseMaxPointChange);
    limit->addWidget(rseMaxPoint_);
    limit->addWidget(new QLabel(QStringLiteral("тыс."), panel));
    column->addLayout(limit);

    auto* buttons = new QHBoxLayout();
    auto* pan = new QGridLayout();
    pan->setSpacing(1);
    // The pan buttons form a cross in a 3 by 3 grid: up at row 0 column 1, left and right in row 1
    // at columns 0 and 2, down at row 2 column 1.
    auto* up = ToolButton(QStringLiteral("UpButton"), QStringLiteral("▲"), QString(), panel);
    auto* left = ToolButton(QStringLiteral("LeftButton"), QStringLiteral("◀"), QString(), panel);
    auto* right = ToolButton(QStringLiteral("RightButton"), QStringLiteral("▶"), QString(), panel);
    auto* down = ToolButton(QStringLiteral("DownButton"), QStringLiteral("▼"), QString(), panel);
    pan->addWidget(up, 0, 1);
    pan->addWidget(left, 1, 0);
    pan->addWidget(right, 1, 2);
    pan->addWidget(down, 2, 1);
    connect(up, &QPushButton::clicked, this, &TGraphic::UpButtonClick);
    connect(left, &QPushButton::clicked, this, &TGraphic::LeftButtonClick);
    connect(right, &QPushButton::clicked, this, &TGraphic::RightButtonClick);
    connect(down, &QPushButton::clicked, this, &TGraphic::DownButtonClick);
    buttons->addLayout(pan);
    buttons->addSpacing(8);

    auto* zoom = new QGridLayout();
    zoom->setSpacing(1);
    // Each caption spans both columns above its plus and minus pair: Y in rows 0 and 1, X in rows
    // 2 and 3.
    zoom->addWidget(new QLabel(QStringLiteral("Масштаб Y"), panel), 0, 0, 1, 2);
    auto* inY = ToolButton(QStringLiteral("btnZoomInY"), QStringLiteral("+"),
                           QStringLiteral("Увеличить масштаб по Y"), panel);
    auto* outY = ToolButton(QStringLiteral("btnZoomOutY"), QStringLiteral("−"),
                            QStringLiteral("Уменьшить масштаб по Y"), panel);
    zoom->addWidget(inY, 1, 0);
    zoom->addWidget(outY, 1, 1);
    zoom->addWidget(new QLabel(QStringLiteral("Масштаб X"), panel), 2, 0, 1, 2);
    auto* inX = ToolButton(QStringLiteral("ZoomInXButton"), QStringLiteral("+"),
                           QStringLiteral("Увеличить масштаб по X"), panel);
    auto* outX = ToolButton(QStringLiteral("btnZoomOutX"), QStringLiteral("−"),
                            QStringLiteral("Уменьшить масштаб по X"), panel);
    zoom->addWidget(inX, 3, 0);
    zoom->addWidget(outX, 3, 1);
    connect(inY, &QPushButton::clicked, this, &TGraphic::btnZoomInYClick);
    connect(outY, &QPushButton::clicked, this, &TGraphic::btnZoomOutYClick);
    connect(inX, &QPushButton::clicked, this, &TGraphic::ZoomInXButtonClick);
    connect(outX, &QPushButton::clicked, this, &TGraphic::btnZoomOutXClick);
    buttons->addLayout(zoom);
    buttons->addStretch(1);
    column->addLayout(buttons);

    Shape1_ = new TColorSwatch(panel, QStringLiteral("Цвет фона"));
    Shape1_->setObjectName(QStringLiteral("Shape1"));
    Shape2_ = new TColorSwatch(panel, QStringLiteral("Цвет сетки"));
    Shape2_->setObjectName(QStringLiteral("Shape2"));
    connect(Shape1_, &TColorSwatch::clicked, this, &TGraphic::Shape1Click);
    connect(Shape2_, &TColorSwatch::clicked, this, &TGraphic::Shape2Click);
    column->addWidget(Shape1_);
    column->addWidget(Shape2_);
    // The closing stretch takes the spare height, so the widgets stay packed at the top.
    column->addStretch(1);
    return panel;
}

QWidget* TGraphic::BuildLinesPanel()
{
    auto* pnLines = new QWidget(this);
    pnLines->setObjectName(QStringLiteral("pnLines"));
    auto* grid = new QGridLayout(pnLines);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Показывать"), pnLines), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Автосдвиг по"), pnLines), 0, 2);
    // Column 1, the show boxes, takes the spare width, so swatches and radio buttons keep their
    // natural size.
    grid->setColumnStretch(1, 1);

    // Exclusive, so checking one line's radio button unchecks the others and at most one line is
    // checked for auto-shift; button ids are the line numbers 1..4.
    auto* shiftGroup = new QButtonGroup(this);
    shiftGroup->setExclusive(true);
    for (int i = 1; i <= 4; ++i) {
        TGLine& line = lines_[i - 1];
        line.Series = Graph_->AddLine(QStringLiteral("Line%1").arg(i));
        line.ColorShape = new TColorSwatch(pnLines);
        line.ColorShape->setObjectName(QStringLiteral("spLine%1").arg(i));
        line.ShowBox = new TWrapCheckBox(pnLines);
        line.ShowBox->setObjectName(QStringLiteral("cbLine%1").arg(i));
        // Each show box starts checked; this sets only the box, not the series.
        line.ShowBox->setChecked(true);
        line.ShiftButton = new QRadioButton(pnLines);
        line.ShiftButton->setObjectName(QStringLiteral("rbADragLine%1").arg(i));
        shiftGroup->addButton(line.ShiftButton, i);
        grid->addWidget(line.ColorShape, i, 0);
        grid->addWidget(line.ShowBox, i, 1);
        grid->addWidget(line.ShiftButton, i, 2, Qt::AlignHCenter);
        // Each lambda captures its own i by value, so the handler gets the one-based line number
        // of its row; with this as context, the connections end with the window.
        connect(line.ColorShape, &TColorSwatch::clicked, this, [this, i] { spLineClick(i); });
        connect(line.ShowBox, &QCheckBox::clicked, this, [this, i] { cbLineClick(i); });
        connect(line.ShiftButton, &QRadioButton::clicked, this, [this, i] { rbADragLineClick(i); });
    }
    linesCreated_ = true;
    return pnLines;
}

/*
 * Runs the graph window around a TGraphPlot whose four lines are each paired in lines_ with their
 * row of controls. The constructor builds the widgets, the period panel and the limit lines, then
 * FormCreate loads colours, limits and an initial time window. Showing asks the instrument for its
 * graph mode through the host's port and fills the lines from it. Timer1 ticks and mouse drags
 * call NotRunAway to keep the followed line's newest point in view. Zooms, pans and the mesh go
 * through the ZoomRules functions on TAxisRange values. Every settings change sets
 * GraphSetChanged_, which closing asks about.
 */
#include "graph/Graphic.h"

#include "core/AppState.h"
#include "core/InstrumentCommands.h"
#include "core/ProgSettings.h"
#include "device/GraphMode.h"
#include "device/Pirometr.h"
#include "graph/ColorSwatch.h"
#include "graph/PeriodPanel.h"
#include "graph/LimitLines.h"
#include "graph/WinColor.h"
#include "graph/ZoomRules.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/LEDLabel.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QScopeGuard>
#include <QTimer>
#include <cmath>

QString MouseReadout(double time, double value)
{
    // Only hours, minutes and seconds are shown, so positions within one second read the same
    // time.
    return QStringLiteral(" X=") + FormatDateTime(QStringLiteral("hh:mm:ss"), time)
        + QStringLiteral("   Y=") + FloatToStrGeneral(value, 5);
}

TGraphic::TGraphic(QWidget* parent)
    : QMainWindow(parent)
{
    BuildWindow();
    PeriodPanel_ = new TPeriodPanel(this);
    // The limit lines need Line(1..4), which BuildWindow creates, and must exist before
    // FormCreate: SetAlarmLimits uses limitLines_ without a null check.
    limitLines_ = std::make_unique<TLimitLines>(
        Graph_, std::array<TGraphLine*, 4>{Line(1), Line(2), Line(3), Line(4)});
    FormCreate();
}

TGraphic::~TGraphic() = default;

void TGraphic::FormCreate()
{
    ReadGraphSet();
    SetAlarmLimits(ReadAlarmLimits(ExeDir));
    const TDateTime now = Time();
    // Times are in days: 1/14400 day is 6 s and 0.000625 day is 54 s, so the window spans one
    // minute with now 6 s from its left edge.
    Graph_->BottomAxis().SetMinMax(now - 1.0 / 14400, now + 0.000625);
    mouseDown_ = false;
    YStep_ = 1;
    XStep_ = 1;
    YCentred_ = false;
    resize(800, 600);
}

TGraphLine* TGraphic::Line(int channel) const
{
    return channel >= 1 && channel <= 4 ? lines_[channel - 1].Series : nullptr;
}

TGraphLine* TGraphic::FindLine(const QString& name) const
{
    return Graph_->FindLine(name);
}

TLEDLabel* TGraphic::RSPLed(int n) const
{
    return n >= 1 && n <= 6 ? leds_[n - 1] : nullptr;
}

TGraphLine* TGraphic::FollowedLine() const
{
    TGraphLine* line = Line(AutoLine_);
    // Returns null for AutoLine_ outside 1..4 and for a line with no points, so callers may read
    // point Count()-1 without checking again.
    return line && line->Count() > 0 ? line : nullptr;
}

void TGraphic::TickAutoDrag()
{
    if (cbAutoDrag_->isChecked())
        return;
    cbAutoDrag_->setChecked(true);
    // setChecked alone does not run the handler, so it is called here to start Timer1 and pick a
    // followed line as a click would.
    cbAutoDragClick();
}

// ---- lines ----------------------------------------------------------------

void TGraphic::FillLines(const TGraphMode& mode)
{
    // Before the line rows are built there is nothing to fill.
    if (!linesCreated_)
        return;
    // A new mode always starts by following channel 1.
    AutoLine_ = 1;
    for (int i = 1; i <= 4; ++i) {
        TGLine& line = lines_[i - 1];
        // Channels beyond the mode's count are hidden, but their points are kept.
        if (i > mode.LinesCount) {
            ShowLine(i, false);
            continue;
        }
        // A mode with fewer names than lines gets empty titles, not a crash.
        const QString title = mode.Lines.value(i - 1);
        line.ShowBox->setText(title);
        line.ShowBox->setToolTip(title);
        line.Series->SetTitle(title);
        line.Dim = mode.Dims.value(i - 1);
        ShowLine(i, true);
        EnableLine(i, true);
    }
    // With more than one line the value axis keeps its caption, since the dimensions may differ.
    if (mode.LinesCount == 1)
        Graph_->LeftAxis().SetCaption(lines_[0].Dim);
}

void TGraphic::ShowLine(int i, bool on)
{
    if (i < 1 || i > 4)
        return;
    TGLine& line = lines_[i - 1];
    line.Series->SetActive(on);
    line.ShowBox->setVisible(on);
    line.ShiftButton->setVisible(on);
    line.ColorShape->setVisible(on);
    // limitLines_ is still null during BuildWindow, so calls made that early skip the refresh.
    if (limitLines_)
        limitLines_->Refresh();
}

void TGraphic::EnableLine(int i, bool on)
{
    if (i < 1 || i > 4)
        return;
    TGLine& line = lines_[i - 1];
    // Unlike ShowLine, this ticks or clears the check box too, keeping it in step with the series.
    line.Series->SetActive(on);
    line.ShowBox->setChecked(on);
    if (limitLines_)
        limitLines_->Refresh();
}

void TGraphic::cbLineClick(int line)
{
    // line must be 1..4, since it indexes lines_ before EnableLine's own range check.
    EnableLine(line, lines_[line - 1].ShowBox->isChecked());
}

void TGraphic::SetLineColor(int i, std::uint32_t color)
{
    if (i < 1 || i > 4)
        return;
    TGLine& line = lines_[i - 1];
    // The colour is kept in its 0x00BBGGRR form so SaveGraphSet writes back exactly what was set.
    line.Color = color;
    line.ColorShape->SetColor(WinColorToQColor(color));
    line.Series->SetColor(WinColorToQColor(color));
    if (limitLines_)
        limitLines_->Refresh();
}

void TGraphic::SetAlarmLimits(const TAlarmLimits& limits) { limitLines_->SetLimits(limits); }

const TAlarmLimits& TGraphic::AlarmLimits() const { return limitLines_->Limits(); }

// ---- graph mode -----------------------------------------------------------

void TGraphic::ClearReadings()
{
    TemperatureLabel_->clear();
    TmaxLabel_->setText(QStringLiteral("Tmax"));
    TminLabel_->setText(QStringLiteral("Tmin"));
    for (TLEDLabel* lamp : leds_)
        lamp->SetLit(false);
}

int TGraphic::ReadCurrentGMode()
{
    TPirometr* model = Pirometr();
    TCommPortDriver* port = host_ ? host_->Port() : nullptr;
    int result = -1;
    // Without a model or a port the result stays -1.
    if (model && port) {
        unsigned char data[1] = {0};
        int length = 1;
        if (model->ReadFromPir(*port, kReadGModeCode, data, 0, length, true))
            result = int(data[0]) - 1;
    }
    // While measuring, the main window's receive handler is attached to the port again after the
    // read.
    if (IsMeasuring && host_)
        host_->AttachReceiveHandler();
    // A new mode makes the next follow tick centre the value axis again.
    if (result >= 0)
        YCentred_ = false;
    return result;
}

void TGraphic::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimizing;
    // only an explicit show reads the mode.
    if (!event->spontaneous())
        FormShow();
}

void TGraphic::FormShow()
{
    YCentred_ = false;
    // A window showing a loaded file keeps its lines and does not query the instrument.
    if (FileLoaded)
        return;
    if (!Pirometr())
        return;
    try {
        if (host_)
            host_->ShowStatusLamps(Panel7_);
        // -1 means the mode is not known yet; it is read once and then kept in the model.
        if (Pirometr()->GModes.ActiveGMode == -1) {
            const int mode = ReadCurrentGMode();
            // A failed read may have ended the connection and freed the model.
            if (!Pirometr())
                return;
            // A mode the description does not list is no mode: every user
            // of ActiveGMode indexes GMods with it.
            const int count = int(Pirometr()->GModes.GMods.size());
            // With three modes listed, a read of 5 is stored as -1; a negative read stays
            // negative.
            Pirometr()->GModes.ActiveGMode = mode < count ? mode : -1;
        }
        const TGModes& modes = Pirometr()->GModes;
        if (modes.ActiveGMode < 0 || modes.ActiveGMode >= int(modes.GMods.size())) {
            // With no valid mode, all lines are hidden, and AutoLine_ -1 makes the follow timer
            // and the Автосдвиг handler return at once.
            AutoLine_ = -1;
            for (int i = 1; i <= 4; ++i)
                ShowLine(i, false);
        } else {
            FillLines(modes.GMods[modes.ActiveGMode]);
        }
    } catch (...) {
        // The window is shown all the same.
    }
}

// ---- following the newest point ------------------------------------------

void TGraphic::NotRunAway()
{
    if (!cbAutoDrag_->isChecked() || AutoLine_ < 1)
        return;
    TGraphLine* line = FollowedLine();
    if (!line)
        return;
    const int last = line->Count() - 1;
    TAxisRange time = Graph_->BottomAxis().Range();
    TAxisRange value = Graph_->LeftAxis().Range();
    const TAxisRange oldTime = time;
    const TAxisRange oldValue = value;
    // FollowPoint adjusts the copies; only an axis it actually moved is set, so a point already in
    // view changes nothing.
    FollowPoint(time, value, line->XValue(last), line->YValue(last));
    if (time.Min != oldTime.Min || time.Max != oldTime.Max)
        Graph_->BottomAxis().SetRange(time);
    if (value.Min != oldValue.Min || value.Max != oldValue.Max)
        Graph_->LeftAxis().SetRange(value);
}

void TGraphic::Timer1Timer()
{
    if (AutoLine_ < 1)
        return;
    // While following, the axis moves ask for redraws at the 200 ms points pace; the scope guard
    // lowers the count on every return, including the one for a line without points.
    Graph_->BeginFollow();
    const auto endFollow = qScopeGuard([this] { Graph_->EndFollow(); });
    TGraphLine* line = FollowedLine();
    if (!line)
        return;
    // The first tick after YCentred_ was cleared centres the value axis on the newest value; later
    // ticks only follow.
    if (!YCentred_) {
        const double y = line->YValue(line->Count() - 1);
        Graph_->LeftAxis().SetRange(CentreOn(Graph_->LeftAxis().Range(), y));
        YCentred_ = true;
    }
    NotRunAway();
}

void TGraphic::cbAutoDragClick()
{
    if (AutoLine_ < 1)
        return;
    if (!cbAutoDrag_->isChecked()) {
        // Timer1 runs only while the box is ticked.
        Timer1_->stop();
    } else {
        Timer1_->start();
        bool anyChecked = false;
        for (const TGLine& line : lines_)
            anyChecked = anyChecked || line.ShiftButton->isChecked();
        // If no line's radio button is ticked, channel 1 is chosen and its button is ticked to
        // match.
        if (!anyChecked) {
            AutoLine_ = 1;
            lines_[0].ShiftButton->setChecked(true);
        }
    }
    if (TGraphLine* line = FollowedLine()) {
        const double y = line->YValue(line->Count() - 1);
        // A newest value outside the value axis makes the next tick centre on it again.
        if (y > Graph_->LeftAxis().Max() || y < Graph_->LeftAxis().Min())
            YCentred_ = false;
    }
}

void TGraphic::rbADragLineClick(int line)
{
    // Switching to another channel centres the value axis on that channel's value at the next
    // tick.
    if (AutoLine_ != line)
        YCentred_ = false;
    AutoLine_ = line;
}

// ---- zoom and pan ---------------------------------------------------------
// The zooms anchor on the followed line's newest point; without one they
// zoom about the centre of the axis.

void TGraphic::btnZoomInYClick()
{
    TGraphAxis& axis = Graph_->LeftAxis();
    const TGraphLine* line = FollowedLine();
    // The anchor is the newest point's value, or the middle of the axis when no line is followed.
    const double p = line ? line->YValue(line->Count() - 1) : (axis.Min() + axis.Max()) / 2;
    axis.SetRange(ZoomInY(axis.Range(), p, YStep_));
}

void TGraphic::btnZoomOutYClick()
{
    TGraphAxis& axis = Graph_->LeftAxis();
    const TGraphLine* line = FollowedLine();
    const double p = line ? line->YValue(line->Count() - 1) : (axis.Min() + axis.Max()) / 2;
    axis.SetRange(ZoomOutY(axis.Range(), p, YStep_));
}

void TGraphic::ZoomInXButtonClick()
{
    TGraphAxis& axis = Graph_->BottomAxis();
    const TGraphLine* line = FollowedLine();
    const double p = line ? line->XValue(line->Count() - 1) : (axis.Min() + axis.Max()) / 2;
    axis.SetRange(ZoomInX(axis.Range(), p, XStep_));
}

void TGraphic::btnZoomOutXClick()
{
    TGraphAxis& axis = Graph_->BottomAxis();
    const TGraphLine* line = FollowedLine();
    const double p = line ? line->XValue(line->Count() - 1) : (axis.Min() + axis.Max()) / 2;
    axis.SetRange(ZoomOutX(axis.Range(), p, XStep_));
}

void TGraphic::LeftButtonClick() { Graph_->BottomAxis().SetRange(Pan(Graph_->BottomAxis().Range(), 1.0 / 60)); }
void TGraphic::RightButtonClick() { Graph_->BottomAxis().SetRange(Pan(Graph_->BottomAxis().Range(), -1.0 / 60)); }
void TGraphic::UpButtonClick() { Graph_->LeftAxis().SetRange(Pan(Graph_->LeftAxis().Range(), -1.0 / 100)); }
void TGraphic::DownButtonClick() { Graph_->LeftAxis().SetRange(Pan(Graph_->LeftAxis().Range(), 1.0 / 100)); }

void TGraphic::SetUpMash()
{
    // Both spans are snapped to the current steps of each axis.
    Graph_->LeftAxis().SetRange(SnapValueSpan(Graph_->LeftAxis().Range(), YStep_));
    Graph_->BottomAxis().SetRange(SnapTimeSpan(Graph_->BottomAxis().Range(), XStep_));
}

// ---- mouse ----------------------------------------------------------------

void TGraphic::GraphMouseDown(QMouseEvent*)
{
    // A second button pressed while one is held must not suspend twice.
    if (mouseDown_)
        return;
    // Repainting of all four lines is held for the whole press; the matching EndUpdate calls come
    // on release.
    for (TGLine& line : lines_)
        line.Series->BeginUpdate();
    mouseDown_ = true;
}

void TGraphic::GraphMouseMove(QMouseEvent* event)
{
    const QPointF pos = event->position();
    StatusPanel_->setText(MouseReadout(Graph_->BottomAxis().PixelToCoord(pos.x()),
                                       Graph_->LeftAxis().PixelToCoord(pos.y())));
    // While dragging, following keeps going, so the newest point stays in view.
    if (mouseDown_)
        NotRunAway();
}

void TGraphic::GraphMouseUp(QMouseEvent*)
{
    // The value range is rounded at every release, even without a recorded press.
    Graph_->LeftAxis().SetRange(RoundToHundredths(Graph_->LeftAxis().Range()));
    // Only the suspension of our own button press is lifted: the archive
    // loader may hold one of its own.
    if (mouseDown_) {
        for (TGLine& line : lines_)
            line.Series->EndUpdate();
    }
    mouseDown_ = false;
}

QString TGraphic::StatusText() const
{
    return StatusPanel_->text();
}

// ---- colours and settings -------------------------------------------------

void TGraphic::spLineClick(int line)
{
    QColor color = lines_[line - 1].ColorShape->Color();
    // A cancelled dialog leaves the colour and the changed flag untouched.
    if (!ColorDialog(this, color))
        return;
    SetLineColor(line, QColorToWinColor(color));
    // Marks the settings unsaved, so closing asks whether to store them.
    GraphSetChanged_ = true;
}

void TGraphic::Shape1Click()
{
    QColor color = Shape1_->Color();
    if (!ColorDialog(this, color))
        return;
    Graph_->SetFieldColor(color);
    Shape1_->SetColor(color);
    GraphSetChanged_ = true;
}

void TGraphic::Shape2Click()
{
    QColor color = Shape2_->Color();
    if (!ColorDialog(this, color))
        return;
    Graph_->BottomAxis().SetGridColor(color);
    Graph_->LeftAxis().SetGridColor(color);
    Shape2_->SetColor(color);
    GraphSetChanged_ = true;
}

void TGraphic::rseMaxPointChange(int value)
{
    // The spin box counts thousands: 50 gives a limit of 50000 points.
    MaxPoint = value * 1000;
    GraphSetChanged_ = true;
}

void TGraphic::ReadGraphSet()
{
    const TGraphSettings set = ReadGraphSettings(ExeDir);
    Graph_->SetFieldColor(WinColorToQColor(std::uint32_t(set.FieldColor)));
    Graph_->BottomAxis().SetGridColor(WinColorToQColor(std::uint32_t(set.GridColor)));
    Graph_->LeftAxis().SetGridColor(WinColorToQColor(std::uint32_t(set.GridColor)));
    for (int i = 1; i <= 4; ++i)
        SetLineColor(i, std::uint32_t(set.LineColor[i - 1]));
    MaxPoint = set.MaxPoint;
    {
        // The spin edit shows thousands; showing them must not round the
        // limit that was read.
        const QSignalBlocker block(rseMaxPoint_);
        // A stored limit of 12345 shows as 12; with signals on, rseMaxPointChange would turn it
        // into 12000 and mark the settings changed.
        rseMaxPoint_->setValue(MaxPoint / 1000);
    }
    Shape1_->SetColor(Graph_->FieldColor());
    Shape2_->SetColor(Graph_->BottomAxis().GridColor());
    // The values now match the file, so nothing is unsaved.
    GraphSetChanged_ = false;
}

void TGraphic::SaveGraphSet()
{
    TIniFile ini(ProgSetFileName(ExeDir));
    bool written = ini.WriteInteger(ProgSet::SecGraph, ProgSet::KeyFieldColor,
                                    int(QColorToWinColor(Graph_->FieldColor())));
    // Each write comes before "&& written", so a failed write does not skip the ones after it.
    written = ini.WriteInteger(ProgSet::SecGraph, ProgSet::KeyGridColor,
                               int(QColorToWinColor(Graph_->BottomAxis().GridColor())))
        && written;
    for (int i = 0; i < 4; ++i)
        written = ini.WriteInteger(ProgSet::SecGraph, ProgSet::KeyLineColor[i], int(lines_[i].Color)) && written;
    written = ini.WriteInteger(ProgSet::SecGraph, ProgSet::KeyMaxPoint, MaxPoint) && written;
    // Settings that could not be stored are still unsaved: the next close
    // asks again instead of losing them silently.
    GraphSetChanged_ = !written;
}

// ---- window ---------------------------------------------------------------

void TGraphic::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TGraphic::FormClose()
{
    // Unchanged settings close without a question.
    if (!GraphSetChanged_)
        return;
    if (MessageDlg(QStringLiteral("Настройки были изменены. Сохранить?"), DlgType::Confirmation,
                   MsgButtons::YesNo)
        == MsgResult::Yes)
        SaveGraphSet();
    else
        ReadGraphSet();
}

void TGraphic::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TGraphic::FormResize()
{
    const QScreen* screen = this->screen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    int w = width();
    int h = height();
    // The height is raised to 570 only on screens taller than that, so shorter screens may keep a
    // lower window; the width is always at least 515. For example, 400 by 300 on a 1080-pixel
    // screen becomes 515 by 570.
    if (h < kMinHeight && screenHeight > kMinHeight)
        h = kMinHeight;
    if (w < kMinWidth)
        w = kMinWidth;
    if (w != width() || h != height())
        resize(w, h);
}

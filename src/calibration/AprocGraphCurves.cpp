// The graph editor's fits: one curve per press of "Апроксимировать", and the
// list of curves with its colours.
#include "calibration/AprocCurve.h"
#include "calibration/AprocGraphForm.h"

#include "platform/Messages.h"
#include "platform/RxSpinEdit.h"

#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <qcustomplot.h>

namespace {

// Colours of new curves in turn, apart from the points' red, black and blue.
const QColor kCurveColors[] = {QColor(0, 128, 0), QColor(200, 0, 200), QColor(255, 128, 0),
                               QColor(0, 160, 160), QColor(128, 64, 0), QColor(100, 100, 100)};

// Curve list items: sky blue when selected, white otherwise, the text in the
// curve's colour.
class TCurveItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the row by hand rather than through the style. The fill depends only on the selection
    // state, and the pen comes from the foreground role, which RenumberCurves sets to the curve's
    // pen colour. The text therefore keeps the curve's colour even when the row is selected.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? QColor(0xA6, 0xCA, 0xF0) : QColor(Qt::white));
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        painter->drawText(option.rect.adjusted(2, -1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
    }
};

}  // namespace

void TfrmAprocGraph::SetupCurveList()
{
    // The list is the delegate's Qt parent, so the delegate is deleted along with it.
    lstbxLinesList->setItemDelegate(new TCurveItemDelegate(lstbxLinesList));
}

int TfrmAprocGraph::AprocTypeIndex() const
{
    // Returns the position of the first checked button: 0 for polynomial, 1 for splines, 2 for a
    // line, or -1 when none is checked.
    for (std::size_t i = 0; i < rgrAprocTypeItems.size(); ++i)
        if (rgrAprocTypeItems[i]->isChecked())
            return int(i);
    return -1;
}

void TfrmAprocGraph::SetAprocTypeIndex(int index)
{
    // An index out of range is ignored. setChecked emits no idClicked, so the label and value box
    // are updated by calling the handler directly.
    if (index >= 0 && index < int(rgrAprocTypeItems.size())) {
        rgrAprocTypeItems[std::size_t(index)]->setChecked(true);
        rgrAprocTypeClick();
    }
}

void TfrmAprocGraph::rgrAprocTypeClick()
{
    // Enabled first so that leaving the line kind turns the value back on; only kind 2 disables it
    // again.
    spnedtAprocValue->setEnabled(true);
    lblAprocValue->setEnabled(true);
    switch (AprocTypeIndex()) {
    case 0:
        lblAprocValue->setText(QStringLiteral("Степень полинома"));
        break;
    case 1:
        lblAprocValue->setText(QStringLiteral("Колличество сплайнов"));
        break;
    case 2:
        spnedtAprocValue->setEnabled(false);
        lblAprocValue->setEnabled(false);
        break;
    default:
        break;
    }
}

QCPGraph* TfrmAprocGraph::NewResultLine()
{
    QCPGraph* line = XYPlot->addGraph();
    // The colour is chosen from the number of curves already drawn, cycling through six colours,
    // so the seventh curve gets the first colour again. After a deletion the count drops, which
    // lets a new curve repeat a colour still on screen.
    line->setPen(QPen(kCurveColors[ResultLines.size() % std::size(kCurveColors)], 1));
    line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    line->setVisible(true);
    ResultLines.push_back(line);
    // The item is added empty and RenumberCurves fills in its text and colour, so list rows stay
    // matched to ResultLines indices.
    lstbxLinesList->addItem(new QListWidgetItem);
    RenumberCurves();
    return line;
}

void TfrmAprocGraph::RenumberCurves()
{
    // Every row is renamed by its current position, so names close up after a deletion, for
    // example "AproLine 0", "AproLine 1".
    for (int i = 0; i < lstbxLinesList->count() && i < int(ResultLines.size()); ++i) {
        QListWidgetItem* item = lstbxLinesList->item(i);
        item->setText(QStringLiteral("AproLine %1").arg(i));
        item->setForeground(ResultLines[std::size_t(i)]->pen().color());
    }
}

void TfrmAprocGraph::BtnApprocClick()
{
    const int type = AprocTypeIndex();
    // Only the polynomial and spline kinds are fitted; the line kind, or no choice at all, does
    // nothing.
    if (type != 0 && type != 1)
        return;
    if (!FitPoints)
        return;
    TAprocCurve curve;
    try {
        curve = FitAprocCurve(*FitPoints, type == 0 ? TAprocKind::Polynom : TAprocKind::Spline,
                              spnedtLeftBound->value(), spnedtRightBound->value(), spnedtAprocValue->value(),
                              spnedtPointsCount->value());
    } catch (const Exception& e) {
        // A refused fit shows the exception's message and adds no curve or list row.
        MessageDlg(e.Message(), DlgType::Error, MsgButtons::OK);
        return;
    }
    // The graph is created only after the fit succeeds.
    QCPGraph* line = NewResultLine();
    line->setData(QVector<double>(curve.X.begin(), curve.X.end()), QVector<double>(curve.Y.begin(), curve.Y.end()));
    XYPlot->replot();
}

void TfrmAprocGraph::lstbxLinesListClick()
{
    // Repaints the viewport so the delegate redraws the selection fill.
    lstbxLinesList->viewport()->update();
}

void TfrmAprocGraph::btnLineColorClick()
{
    const int row = lstbxLinesList->currentRow();
    if (row < 0 || row >= int(ResultLines.size()))
        return;
    QCPGraph* line = ResultLines[std::size_t(row)];
    QColor color = line->pen().color();
    // Cancelling the colour dialog leaves the pen unchanged.
    if (!ColorDialog(this, color))
        return;
    QPen pen = line->pen();
    pen.setColor(color);
    line->setPen(pen);
    // Copies the new pen colour into the row's text colour.
    RenumberCurves();
    lstbxLinesList->viewport()->update();
    XYPlot->replot();
}

void TfrmAprocGraph::btnDelLineClick()
{
    const int row = lstbxLinesList->currentRow();
    if (row < 0 || row >= int(ResultLines.size()))
        return;
    // removeGraph deletes the graph, so its pointer and the list row at the same index go at once,
    // keeping the two in step.
    XYPlot->removeGraph(ResultLines[std::size_t(row)]);
    ResultLines.erase(ResultLines.begin() + row);
    delete lstbxLinesList->takeItem(row);
    RenumberCurves();
    XYPlot->replot();
}

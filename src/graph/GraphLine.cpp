/*
 * Wraps one QCPGraph held by the plot: points and style go straight to it, and every change
 * becomes a redraw request on the owning TGraphPlot. Appends ask for the slower points redraw,
 * other changes for the ordinary one. While updating_ is above zero both are withheld, and the
 * EndUpdate that brings it back to zero asks for one redraw instead.
 */
#include "graph/GraphLine.h"

#include "graph/GraphPlot.h"

#include <qcustomplot.h>

TGraphLine::TGraphLine(TGraphPlot* plot, QCPGraph* graph, const QString& name)
    : QObject(plot), plot_(plot), graph_(graph)
{
    setObjectName(name);
}

void TGraphLine::AddXY(double x, double y)
{
    // The container appends in place when x is not before the last point
    // and inserts in order otherwise, so the points stay sorted.
    graph_->addData(x, y);
    if (updating_ == 0)
        plot_->RequestPointsReplot();
}

void TGraphLine::AddPoints(const QVector<double>& x, const QVector<double>& y)
{
    // true tells QCustomPlot the keys are already sorted, so it skips sorting them.
    graph_->addData(x, y, true);
    if (updating_ == 0)
        plot_->RequestPointsReplot();
}

void TGraphLine::Clear()
{
    graph_->data()->clear();
    Changed();
}

int TGraphLine::Count() const { return graph_->dataCount(); }

double TGraphLine::XValue(int i) const
{
    return i >= 0 && i < Count() ? graph_->data()->at(i)->key : 0.0;
}

double TGraphLine::YValue(int i) const
{
    return i >= 0 && i < Count() ? graph_->data()->at(i)->value : 0.0;
}

void TGraphLine::BeginUpdate() { ++updating_; }

void TGraphLine::EndUpdate()
{
    // An unmatched EndUpdate is ignored, so the count never drops below zero.
    if (updating_ == 0)
        return;
    if (--updating_ == 0)
        plot_->RequestReplot();
}

bool TGraphLine::Active() const { return graph_->visible(); }

void TGraphLine::SetActive(bool active)
{
    graph_->setVisible(active);
    plot_->RequestReplot();
}

QColor TGraphLine::Color() const { return graph_->pen().color(); }

void TGraphLine::SetColor(const QColor& color)
{
    QPen pen = graph_->pen();
    pen.setColor(color);
    graph_->setPen(pen);
    plot_->RequestReplot();
}

void TGraphLine::Changed()
{
    if (updating_ == 0)
        plot_->RequestReplot();
}

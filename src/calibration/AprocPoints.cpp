/*
 * Edits the graph editor's point lists using mouse positions that are already in plot units.
 * ClickIndex turns an abscissa into an insertion index in the active list, and AddPoint and
 * DeletePoint both use it. StartDrag picks a point, DragTo changes its value while Dragging is
 * set, and Release ends the drag. When there are three lists (two codes and their ratio), each
 * insertion and deletion hits all of them at one index, and AprocQuotient ties the ratio to the
 * codes. PointIndex carries the index from StartDrag or AddPoint through to Release.
 */
#include "calibration/AprocPoints.h"

#include "calibration/AprocTableValues.h"

namespace {

// The value a line would have at xv if a point were inserted at `index`
// (its neighbours are then index - 1 and index). Beyond the ends the line
// goes on straight through its two nearest points; a lone point gives its
// value. False for an empty line.
bool Interpolate(const TAprocPointList& line, int index, double xv, double& value)
{
    const int count = int(line.size());
    if (count == 0)
        return false;
    if (count == 1) {
        value = line[0].Y;
        return true;
    }
    // The left neighbour is clamped to 0..count-2 so that both points used always exist. Index 0
    // and index count therefore extrapolate from the first or last two points. For example, with
    // (0,10) and (100,30), xv = 150 at index 2 clamps left to 0 and gives 10 + 20*150/100 = 40.
    int left = index - 1;
    if (left < 0)
        left = 0;
    if (left > count - 2)
        left = count - 2;
    const TAprocPoint& a = line[std::size_t(left)];
    const TAprocPoint& b = line[std::size_t(left + 1)];
    // Equal temperatures would divide by zero, so the mean of the two values is taken instead.
    if (b.X == a.X)
        value = (a.Y + b.Y) / 2.0;
    else
        value = a.Y + (b.Y - a.Y) * (xv - a.X) / (b.X - a.X);
    return true;
}

}  // namespace

TAprocPointList* TAprocPointEdit::ActivePoints() const
{
    if (ActiveList < 0 || ActiveList >= int(Lists.size()))
        return nullptr;
    return Lists[std::size_t(ActiveList)];
}

int TAprocPointEdit::ClickIndex(double xv) const
{
    const TAprocPointList* points = ActivePoints();
    if (!points)
        return -1;
    const TAprocPointList& l = *points;
    const int count = int(l.size());
    // An inner point closes the interval that ends at it, so a click exactly on a point selects
    // that point's index. With points at 0, 50 and 100, xv = 50 gives 1.
    if (count > 0 && xv <= l[0].X)
        return 0;
    for (int k = 1; k < count; ++k) {
        if (l[std::size_t(k - 1)].X <= xv && xv <= l[std::size_t(k)].X)
            return k;
    }
    return count;
}

bool TAprocPointEdit::AddPoint(double xv, double yv)
{
    TAprocPointList* active = ActivePoints();
    // The 40-point limit is checked on the active list only.
    if (!active || int(active->size()) >= kAprocMaxPoints)
        return false;
    const int index = ClickIndex(xv);
    const auto at = [index](TAprocPointList& l) { return l.begin() + index; };
    // A single-code table changes only the active list.
    if (!TwoCodes()) {
        active->insert(at(*active), {xv, yv});
        PointIndex = index;
        return true;
    }

    TAprocPointList& code1 = *Lists[0];
    TAprocPointList& code2 = *Lists[1];
    TAprocPointList& ratio = *Lists[2];
    double c1 = 0.0;
    double c2 = 0.0;
    switch (ActiveList) {
    case 0:
        c1 = yv;
        // When the second code's list is empty, the new second code copies the first.
        if (!Interpolate(code2, index, xv, c2))
            c2 = yv;
        break;
    case 1:
        c2 = yv;
        if (!Interpolate(code1, index, xv, c1))
            c1 = yv;
        break;
    default:
        // On the ratio line, the first code is interpolated and the second is derived from it and
        // the ratio yv. If the first code's list is empty, the point is refused and no list
        // changes.
        if (!Interpolate(code1, index, xv, c1))
            return false;
        c2 = AprocQuotient(c1, yv);
        break;
    }
    // Inserting at the same index in all three lists keeps one temperature per index.
    code1.insert(at(code1), {xv, c1});
    code2.insert(at(code2), {xv, c2});
    ratio.insert(at(ratio), {xv, ActiveList == 2 ? yv : AprocQuotient(c1, c2)});
    PointIndex = index;
    return true;
}

bool TAprocPointEdit::DeletePoint(double xv)
{
    const TAprocPointList* active = ActivePoints();
    if (!active || active->empty())
        return false;
    const int index = ClickIndex(xv);
    PointIndex = index;
    // PointIndex is set even when the delete is refused. An index equal to the count means right
    // of the last point. A click left of the first point also yields 0 but fails the second test.
    if (index >= int(active->size()) || xv < active->front().X)
        return false;
    // The same index is removed from every list; any list too short for it is skipped.
    for (TAprocPointList* l : Lists) {
        if (index < int(l->size()))
            l->erase(l->begin() + index);
    }
    return true;
}

bool TAprocPointEdit::StartDrag(double xlo, double xhi)
{
    const TAprocPointList* active = ActivePoints();
    if (!active)
        return false;
    // The first match in list order wins, so when several points fall in the range, the earliest
    // one is picked.
    for (std::size_t i = 0; i < active->size(); ++i) {
        const double x = (*active)[i].X;
        if (xlo <= x && x <= xhi) {
            PointIndex = int(i);
            Dragging = true;
            return true;
        }
    }
    return false;
}

bool TAprocPointEdit::DragTo(double yv)
{
    TAprocPointList* active = ActivePoints();
    if (!Dragging || !active || PointIndex < 0 || PointIndex >= int(active->size()))
        return false;
    (*active)[std::size_t(PointIndex)].Y = yv;
    return true;
}

bool TAprocPointEdit::ValidIndex(int index) const
{
    if (index < 0)
        return false;
    for (const TAprocPointList* l : Lists) {
        if (index >= int(l->size()))
            return false;
    }
    return true;
}

void TAprocPointEdit::Release()
{
    // Recomputes only when there are three lists and PointIndex is within all of them.
    if (TwoCodes() && ValidIndex(PointIndex)) {
        const std::size_t i = std::size_t(PointIndex);
        TAprocPointList& code1 = *Lists[0];
        TAprocPointList& code2 = *Lists[1];
        TAprocPointList& ratio = *Lists[2];
        // Dragging either code recomputes the ratio, while dragging the ratio recomputes the
        // second code from the first.
        if (ActiveList == 0 || ActiveList == 1)
            ratio[i].Y = AprocQuotient(code1[i].Y, code2[i].Y);
        else if (ActiveList == 2)
            code2[i].Y = AprocQuotient(code1[i].Y, ratio[i].Y);
    }
    // Cleared even when no point was picked, so a later DragTo does nothing until StartDrag
    // succeeds again.
    Dragging = false;
}

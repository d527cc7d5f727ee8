#pragma once
// The points of the approximation graph editor and their editing: adding,
// deleting and moving points of the active line, with the lines of a
// two-code table (first code, second code, their ratio) kept of one length,
// with the same temperature at every index and in ascending order.
#include <vector>

struct TAprocPoint {
    double X = 0.0;  // temperature, degrees
    double Y = 0.0;  // code, or the ratio of the two codes
};

using TAprocPointList = std::vector<TAprocPoint>;

constexpr int kAprocMaxPoints = 40;

class TAprocPointEdit {
public:
    bool AddMode = false;
    bool Dragging = false;
    bool DeleteMode = false;
    // The lists edited together: the first code's, then for a two-code table
    // the second code's and the ratio's.
    std::vector<TAprocPointList*> Lists;
    int ActiveList = 0;   // index into Lists, -1 for none
    int PointIndex = -1;  // the point last picked, inserted or deleted

    bool TwoCodes() const { return Lists.size() >= 3; }
    TAprocPointList* ActivePoints() const;

    // The index at which a click at abscissa xv falls: the right end of the
    // first interval that holds xv (ends included), 0 left of the first
    // point or on it, the count right of the last point.
    int ClickIndex(double xv) const;

    // Adds (xv, yv) to the active line where it keeps the order; the other
    // lines of a two-code table get a point at the same index (a code
    // interpolated between its neighbours, or continued from the two
    // nearest points beyond the ends, and the ratio of the two codes).
    // False with 40 points or when nothing can be derived for the codes.
    bool AddPoint(double xv, double yv);
    // Deletes the point at ClickIndex(xv) from every line; false when the
    // click lies beyond the last point or left of the first one.
    bool DeletePoint(double xv);
    // Picks the first point of the active line with its abscissa in
    // [xlo, xhi]; only then does a drag start.
    bool StartDrag(double xlo, double xhi);
    // While dragging, the picked point takes the value yv.
    bool DragTo(double yv);
    // A button release: in a two-code table the point at PointIndex gets
    // its ratio (or, on the ratio line, its second code) again; the drag
    // ends.
    void Release();

private:
    bool ValidIndex(int index) const;
};

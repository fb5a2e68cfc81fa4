#pragma once
// GroupDrawing: the drawing of a group. Its members draw at their own paper positions; the
// drawing is scaled by Scale about its reference point (RefX, RefY: the group's paper
// corner in device pixels). The scene translates a group by (X, Y) before scaling, so the
// drawing keeps X, Y at (1 - Scale) x the reference point: a member at p lands at
// ref + Scale x (p - ref), and with Scale 1 exactly where it drew itself.

#include "report/elements/Shapes2D.h"

class GroupDrawing : public Group2D {
public:
    double RefX = 0;
    double RefY = 0;

    void setReference(double x, double y) {
        RefX = x;
        RefY = y;
        applyScale(Scale);
    }
    void applyScale(double factor) {
        Scale = factor;
        X = (1 - factor) * RefX;
        Y = (1 - factor) * RefY;
    }
};

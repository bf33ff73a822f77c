#pragma once
// Outlines of lines and cubic curves as a vector slide's edges: each cubic
// becomes quadratic curves within a tolerance, each point rounded once.

#include "swf/VectorSlide.h"

namespace slidewell {

class VectorPathBuilder {
public:
    // tolerance: the farthest a quadratic may stray from its cubic, in units.
    explicit VectorPathBuilder(double tolerance) : tolerance_(tolerance) {}

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void QuadTo(double cx, double cy, double x, double y);
    // Back to the outline's start, where a fill needs it.
    void Close();

    VectorPath Take() { return std::move(path_); }
    bool Empty() const { return path_.empty(); }

private:
    struct P {
        double x, y;
    };
    void Cubic(P p0, P p1, P p2, P p3, int depth);
    VectorPoint Round(P p) const;
    double tolerance_;
    VectorPath path_;
    P start_{0, 0}, pen_{0, 0};
};

} // namespace slidewell

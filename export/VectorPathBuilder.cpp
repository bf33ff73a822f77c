#include "VectorPathBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace slidewell {

namespace {

// Deeper splits than this change no pixel.
constexpr int kMostSplits = 12;

} // namespace

VectorPoint VectorPathBuilder::Round(P p) const
{
    // Far outside any slide: kept in the field, never wrapped.
    constexpr double kFar = 1 << 28;
    return {std::int32_t(std::lround(std::clamp(p.x, -kFar, kFar))),
            std::int32_t(std::lround(std::clamp(p.y, -kFar, kFar)))};
}

void VectorPathBuilder::MoveTo(double x, double y)
{
    start_ = pen_ = {x, y};
    path_.push_back({VectorEdge::Move, {}, Round(pen_)});
}

void VectorPathBuilder::LineTo(double x, double y)
{
    const VectorPoint to = Round({x, y});
    pen_ = {x, y};
    if (!path_.empty() && path_.back().to.x == to.x && path_.back().to.y == to.y)
        return;
    path_.push_back({VectorEdge::Line, {}, to});
}

void VectorPathBuilder::QuadTo(double cx, double cy, double x, double y)
{
    pen_ = {x, y};
    path_.push_back({VectorEdge::Curve, Round({cx, cy}), Round({x, y})});
}

void VectorPathBuilder::CubicTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    Cubic(pen_, {x1, y1}, {x2, y2}, {x3, y3}, 0);
    pen_ = {x3, y3};
}

void VectorPathBuilder::Close()
{
    if (path_.empty())
        return;
    const VectorPoint start = Round(start_);
    if (path_.back().to.x != start.x || path_.back().to.y != start.y)
        path_.push_back({VectorEdge::Line, {}, start});
    pen_ = start_;
}

// The quadratic through the cubic's ends with control (3(p1 + p2) - p0 - p3) / 4
// strays at most sqrt(3) / 36 |p3 - 3 p2 + 3 p1 - p0| from it.
void VectorPathBuilder::Cubic(P p0, P p1, P p2, P p3, int depth)
{
    const double ex = p3.x - 3 * p2.x + 3 * p1.x - p0.x, ey = p3.y - 3 * p2.y + 3 * p1.y - p0.y;
    const double error = std::sqrt(3.0) / 36 * std::hypot(ex, ey);
    if (error <= tolerance_ || depth >= kMostSplits) {
        const P c{(3 * (p1.x + p2.x) - p0.x - p3.x) / 4, (3 * (p1.y + p2.y) - p0.y - p3.y) / 4};
        const VectorPoint to = Round(p3), control = Round(c);
        const VectorPoint from = path_.empty() ? Round(p0) : path_.back().to;
        // A curve that rounds to a point is left out; one that rounds to a line is a line.
        if (to.x == from.x && to.y == from.y && control.x == from.x && control.y == from.y)
            return;
        path_.push_back({VectorEdge::Curve, control, to});
        return;
    }
    const P a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2}, b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2},
        c{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
    const P ab{(a.x + b.x) / 2, (a.y + b.y) / 2}, bc{(b.x + c.x) / 2, (b.y + c.y) / 2};
    const P m{(ab.x + bc.x) / 2, (ab.y + bc.y) / 2};
    Cubic(p0, a, ab, m, depth + 1);
    Cubic(m, bc, c, p3, depth + 1);
}

} // namespace slidewell

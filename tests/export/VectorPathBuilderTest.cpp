// Cubic curves as quadratic edges: every point of the cubic within the
// tolerance (plus the rounding to whole units) of the edges that stand for it.

#include "export/VectorPathBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace slidewell {
namespace {

// p holds the start, both control points and the end as x, y pairs; mostCurves caps the quadratic
// edges the builder may make for it.
struct Cubic {
    const char* name;
    double p[8];
    std::size_t mostCurves;
};

// Measures the worst distance from 401 even samples of the cubic to a polyline through 200 samples
// of each quadratic edge plus every edge's end point.
double Farthest(const Cubic& c, const VectorPath& path)
{
    // The edges, densely sampled.
    std::vector<std::pair<double, double>> drawn;
    double x = path.front().to.x, y = path.front().to.y;
    for (const VectorEdge& e : path) {
        if (e.kind == VectorEdge::Curve) {
            // Sampling starts at k = 1 because t = 0 is the previous end point, already in the
            // list.
            for (int k = 1; k <= 200; ++k) {
                const double t = k / 200.0, u = 1 - t;
                drawn.emplace_back(u * u * x + 2 * u * t * e.control.x + t * t * e.to.x,
                                   u * u * y + 2 * u * t * e.control.y + t * t * e.to.y);
            }
        }
        // Each edge's end point is added whatever its kind, so line edges become straight pieces
        // of the polyline.
        x = e.to.x;
        y = e.to.y;
        drawn.emplace_back(x, y);
    }
    double farthest = 0;
    for (int k = 0; k <= 400; ++k) {
        const double t = k / 400.0, u = 1 - t;
        // Bernstein form: at t = 0 this gives p[0], p[1] and at t = 1 it gives p[6], p[7].
        const double cx = u * u * u * c.p[0] + 3 * u * u * t * c.p[2] + 3 * u * t * t * c.p[4] + t * t * t * c.p[6];
        const double cy = u * u * u * c.p[1] + 3 * u * u * t * c.p[3] + 3 * u * t * t * c.p[5] + t * t * t * c.p[7];
        double nearest = INFINITY;
        for (std::size_t i = 1; i < drawn.size(); ++i) {
            // The nearest point of the piece from drawn[i - 1] to drawn[i].
            const auto [ax, ay] = drawn[i - 1];
            const auto [bx, by] = drawn[i];
            const double length2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
            // The projection onto the piece is clamped to its two ends; a piece of zero length
            // falls back to its first point.
            const double f = length2 > 0 ? std::clamp(((cx - ax) * (bx - ax) + (cy - ay) * (by - ay)) / length2, 0.0, 1.0) : 0;
            nearest = std::min(nearest, std::hypot(ax + f * (bx - ax) - cx, ay + f * (by - ay) - cy));
        }
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

TEST(VectorPathBuilderTest, CubicsStayWithinTheToleranceAsFewQuadratics)
{
    constexpr double kTolerance = 2;
    // Sampling the edges adds a little to what rounding adds.
    constexpr double kSlack = 1.5;
    // The caps keep the builder from splitting more than needed; a cubic whose points all lie on
    // one line may take only one edge.
    const Cubic cases[] = {
        {"a quarter of a large circle", {0, 0, 0, 22091, 17909, 40000, 40000, 40000}, 8},
        {"an S across the slide", {0, 0, 50000, 0, 0, 38000, 51200, 38000}, 32},
        {"a small arc of a letter", {100, 100, 100, 160, 140, 200, 200, 200}, 2},
        {"a straight cubic", {0, 0, 1000, 1000, 2000, 2000, 3000, 3000}, 1},
    };
    for (const Cubic& c : cases) {
        SCOPED_TRACE(c.name);
        VectorPathBuilder builder(kTolerance);
        builder.MoveTo(c.p[0], c.p[1]);
        builder.CubicTo(c.p[2], c.p[3], c.p[4], c.p[5], c.p[6], c.p[7]);
        const VectorPath path = builder.Take();
        ASSERT_GE(path.size(), 2u);
        // The first edge is the move, so the rest are the curves made for the cubic.
        EXPECT_LE(path.size() - 1, c.mostCurves);
        EXPECT_LE(Farthest(c, path), kTolerance + kSlack);
        // The last edge must end exactly at the rounded end point of the cubic, not near it.
        EXPECT_EQ(path.back().to.x, std::lround(c.p[6]));
        EXPECT_EQ(path.back().to.y, std::lround(c.p[7]));
    }
}

TEST(VectorPathBuilderTest, ACurveThatRoundsToAPointIsLeftOutAndCloseReturnsToTheStart)
{
    VectorPathBuilder builder(2);
    builder.MoveTo(10, 10);
    // Every point rounds to (10, 10), so the curve adds no edge and only the move is left.
    builder.CubicTo(10.2, 10.1, 10.1, 10.3, 10.2, 10.2);
    EXPECT_EQ(builder.Take().size(), 1u);
    // The builder is reused after Take; the expected count of four shows the earlier move is not
    // carried over.
    builder.MoveTo(0, 0);
    builder.LineTo(100, 0);
    builder.LineTo(100, 100);
    // Close adds an edge back to (0, 0): the move, two lines and the closing edge make four.
    builder.Close();
    const VectorPath closed = builder.Take();
    ASSERT_EQ(closed.size(), 4u);
    EXPECT_EQ(closed.back().to.x, 0);
    EXPECT_EQ(closed.back().to.y, 0);
}

} // namespace
} // namespace slidewell

#include "foundation/Geometry.h"
#include "foundation/Matrix.h"
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kPi = 3.14159265358979f;

TEST(Random, SequenceFromSeedZero)
{
    Random r;
    EXPECT_EQ(0, r.next());
    EXPECT_EQ(12345, r.seed());
    EXPECT_EQ(21469, r.next());  // from a negative seed: truncation, not floor
    EXPECT_EQ(9989, r.next());
    EXPECT_EQ(22118, r.next());

    // A new seed of -1: the truncated quotient 0, where a floor would give 32767.
    // Find the seed s with s x 1103515245 + 12345 = -1 (mod 2^32).
    uint32_t inverse = 1103515245u;  // Newton's iteration for the inverse mod 2^32
    for (int k = 0; k < 5; ++k)
        inverse *= 2u - 1103515245u * inverse;
    r.setSeed(static_cast<int32_t>((0xFFFFFFFFu - 12345u) * inverse));
    EXPECT_EQ(0, r.next());
    EXPECT_EQ(-1, r.seed());
}

TEST(Random, DerivedDraws)
{
    Random a, b;
    for (int k = 0; k < 1000; ++k) {
        int32_t n = a.next();
        EXPECT_EQ(n % 7, b.nextBelow(7));
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 32767);
    }
    // n from data may be 0 or negative: 0, no division, and the state still advances.
    Random c, d;
    EXPECT_EQ(0, c.nextBelow(0));
    EXPECT_EQ(0, c.nextBelow(-5));
    d.next();
    d.next();
    EXPECT_EQ(d.seed(), c.seed());

    Random e, f;
    for (int k = 0; k < 100; ++k) {
        int32_t n = f.next();
        double u = e.nextUnit();
        EXPECT_DOUBLE_EQ(n / 32768.0, u);
        EXPECT_LT(u, 1.0);
    }
    Random g, h;
    h.next();
    double v = g.nextRange(-2.0, 6.0);
    EXPECT_DOUBLE_EQ(-2.0 + h.seed() / 65536 % 32768 / 32768.0 * 8.0, v);
    EXPECT_EQ(0, globalRandom.seed());
}

void expectMatrix(const Matrix3& m, const float (&want)[3][3], float tolerance = 1e-5f)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(want[r][c], m.m[r][c], tolerance) << "element " << r << "," << c;
}

TEST(Matrix3, ComposesInPrependOrder)
{
    Matrix3 m;
    m.rotate(kPi / 2);
    Point2F p = m.transformPoint({1, 0});
    EXPECT_NEAR(0.0f, p.x, 1e-6f);
    EXPECT_NEAR(1.0f, p.y, 1e-6f);

    // translate then scale: the scale acts first on the point.
    Matrix3 t;
    t.translate(10, 20);
    t.scale(2, 3);
    p = t.transformPoint({1, 1});
    EXPECT_FLOAT_EQ(12.0f, p.x);
    EXPECT_FLOAT_EQ(23.0f, p.y);

    Matrix3 s;
    s.scale(2, 3);
    Matrix3 tr;
    tr.translate(10, 20);
    Matrix3 product = Matrix3::multiply(s, tr);
    expectMatrix(product, t.m);

    Matrix3 tt;
    t.transpose(tt);
    EXPECT_FLOAT_EQ(10.0f, tt.m[0][2]);
    t.transpose(t);  // in place
    expectMatrix(t, tt.m);
}

TEST(Matrix3, Inversion)
{
    Matrix3 s;
    s.scale(2, 4);
    Matrix3 inv;
    EXPECT_TRUE(s.invert(inv));
    const float half[3][3] = {{0.5f, 0, 0}, {0, 0.25f, 0}, {0, 0, 1}};
    expectMatrix(inv, half);

    Matrix3 near;
    near.scale(1e-3f, 1e-6f);  // determinant 1e-9
    Matrix3 out;
    out.scale(5, 5);
    EXPECT_FALSE(near.invert(out));
    expectMatrix(out, Matrix3().m, 0.0f);

    Matrix3 general;
    general.rotate(0.7f);
    general.scale(3, -2);
    general.translate(5, -4);
    Matrix3 back;
    ASSERT_TRUE(general.invert(back));
    expectMatrix(Matrix3::multiply(general, back), Matrix3().m);
    EXPECT_NEAR(-6.0f, general.determinant(), 1e-5f);
    ASSERT_TRUE(general.invert(general));  // in place
    expectMatrix(general, back.m);
}

void expectIdentity(const Matrix4& m, float tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(r == c ? 1.0f : 0.0f, m.m[r][c], tolerance) << "element " << r << "," << c;
}

TEST(Matrix4, TransformsAndInverts)
{
    Matrix4 m;
    m.rotate(kPi / 2, 0, 0, 1);
    Point3F p = m.transformPoint({1, 0, 0});
    EXPECT_NEAR(0.0f, p.x, 1e-6f);  // right-hand rule about +z
    EXPECT_NEAR(1.0f, p.y, 1e-6f);
    EXPECT_NEAR(0.0f, p.z, 1e-6f);

    Matrix4 t;
    t.translate(1, 2, 3);
    t.scale(2, 2, 2);
    p = t.transformPoint({1, 1, 1});
    EXPECT_FLOAT_EQ(3.0f, p.x);
    EXPECT_FLOAT_EQ(4.0f, p.y);
    EXPECT_FLOAT_EQ(5.0f, p.z);
    Vector4F w = t.transform({{1, 1, 1, 0}});  // a direction ignores the translation
    EXPECT_FLOAT_EQ(2.0f, w.v[0]);
    EXPECT_FLOAT_EQ(0.0f, w.v[3]);

    Matrix4 o;
    o.ortho(0, 640, 480, 0, -1, 1);
    p = o.transformPoint({640, 0, 0});
    EXPECT_FLOAT_EQ(1.0f, p.x);
    EXPECT_FLOAT_EQ(1.0f, p.y);
    Matrix4 unchanged;
    unchanged.ortho(5, 5, 0, 1, 0, 1);
    expectIdentity(unchanged, 0.0f);

    Matrix4 g;
    g.rotate(0.5f, 0.6f, 0.0f, 0.8f);
    g.scale(2, 3, 4);
    g.translate(1, -2, 5);
    EXPECT_NEAR(24.0f, g.determinant(), 1e-3f);
    Matrix4 inv;
    ASSERT_TRUE(g.invert(inv));
    expectIdentity(Matrix4::multiply(g, inv), 1e-5f);

    float sub[3][3];
    g.minor(1, 2, sub);
    EXPECT_EQ(g.m[0][3], sub[0][2]);
    EXPECT_EQ(g.m[2][0], sub[1][0]);

    Matrix4 flat;
    flat.scale(1, 1, 0);
    Matrix4 out;
    out.scale(3, 3, 3);
    EXPECT_FALSE(flat.invert(out));
    expectIdentity(out, 0.0f);
    Matrix4 tp;
    t.transpose(tp);
    EXPECT_FLOAT_EQ(1.0f, tp.m[0][3]);
}

TEST(Triangles, InsideAreaAndCrossing)
{
    Point2F a{0, 0}, b{4, 0}, c{0, 4};
    EXPECT_TRUE(pointInTriangle(a, b, c, {1, 1}));
    EXPECT_FALSE(pointInTriangle(a, b, c, a));       // a vertex
    EXPECT_FALSE(pointInTriangle(a, b, c, {2, 0}));  // an edge
    EXPECT_FALSE(pointInTriangle(a, b, c, {3, 3}));
    // Degenerate triangles contain nothing and divide by nothing.
    EXPECT_FALSE(pointInTriangle(a, a, a, a));
    EXPECT_FALSE(pointInTriangle(a, {1, 1}, {2, 2}, {1, 1}));
    EXPECT_FLOAT_EQ(8.0f, triangleArea(a, b, c));
    EXPECT_FLOAT_EQ(8.0f, triangleArea(a, c, b));
    Point2F m = triangleCentroid(a, b, c);
    EXPECT_FLOAT_EQ(4.0f / 3, m.x);

    Point2F x{-1, -1};
    EXPECT_TRUE(segmentCrossingAtY({0, 0}, {4, 2}, 1, &x));
    EXPECT_FLOAT_EQ(2.0f, x.x);
    EXPECT_FLOAT_EQ(1.0f, x.y);
    x = {-1, -1};
    EXPECT_FALSE(segmentCrossingAtY({0, 2}, {4, 0}, 1, &x));  // wrong direction
    EXPECT_FLOAT_EQ(-1.0f, x.x);
    EXPECT_TRUE(segmentCrossingAtY({3, 5}, {7, 5}, 5, &x));  // horizontal: no division by zero
    EXPECT_FLOAT_EQ(3.0f, x.x);
}

struct ClipCase {
    const char* name;
    Point2F p0, p1, p2;
    float level;
    float area;
    Point2F centroid;
    int32_t counted;
};

TEST(Triangles, ClipAtWaterLevel)
{
    const Point2F untouched{-9, -9};
    const ClipCase cases[] = {
        {"cut: one triangle above the line", {0, 0}, {2, 0}, {0, 2}, 1, 0.5f, {1.0f / 3, 4.0f / 3}, 0},
        {"whole", {0, 0}, {2, 0}, {0, 2}, 0, 2.0f, {2.0f / 3, 2.0f / 3}, 1},
        {"nothing", {0, 0}, {2, 0}, {0, 2}, 3, 0.0f, untouched, 0},
        // Apex up: the part below the line is a quadrilateral of two triangles.
        {"quadrilateral", {1, 0}, {2, 2}, {0, 2}, 1, 1.5f, {1.0f, 14.0f / 9}, 0},
        // Apex down: one triangle remains below, cut from the H->G side.
        {"H to G crossing", {0, 0}, {2, 2}, {2, 0}, 1, 0.5f, {5.0f / 3, 4.0f / 3}, 0},
        {"level on the lowest vertex", {1, 0}, {2, 2}, {0, 2}, 0, 2.0f, {1.0f, 4.0f / 3}, 1},
        {"level on the bottom edge", {1, 0}, {2, 2}, {0, 2}, 2, 0.0f, {1.0f, 2.0f}, 0},
        // No area: the centroid is still a number, not 0/0.
        {"collinear", {0, 0}, {1, 1}, {2, 2}, 0.5f, 0.0f, {13.0f / 12, 13.0f / 12}, 0},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Point2F centroid = untouched;
        int32_t count = 0;
        float area = clipTriangleAtY(c.p0, c.p1, c.p2, c.level, &centroid, &count);
        EXPECT_NEAR(c.area, area, 1e-6f);
        EXPECT_NEAR(c.centroid.x, centroid.x, 1e-5f);
        EXPECT_NEAR(c.centroid.y, centroid.y, 1e-5f);
        EXPECT_FALSE(std::isnan(centroid.x));
        EXPECT_EQ(c.counted, count);
        // The same triangle in any rotation of its vertices gives the same area.
        EXPECT_NEAR(c.area, clipTriangleAtY(c.p1, c.p2, c.p0, c.level, nullptr, nullptr), 1e-6f);
        EXPECT_NEAR(c.area, clipTriangleAtY(c.p2, c.p0, c.p1, c.level, nullptr, nullptr), 1e-6f);
    }
}

TEST(Polygons, ClipAtWaterLevel)
{
    const Point2F square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Point2F centroid{-9, -9};
    int32_t count = 0;
    EXPECT_FLOAT_EQ(1.0f, clipPolygonAtY(square, 4, 0, &centroid, &count));
    EXPECT_EQ(1, count);
    EXPECT_FLOAT_EQ(0.5f, centroid.x);
    EXPECT_FLOAT_EQ(0.5f, centroid.y);

    // Half under water: the lower half, centred at y = 0.75.
    count = 0;
    EXPECT_FLOAT_EQ(0.5f, clipPolygonAtY(square, 4, 0.5f, &centroid, &count));
    EXPECT_EQ(0, count);
    EXPECT_FLOAT_EQ(0.5f, centroid.x);
    EXPECT_FLOAT_EQ(0.75f, centroid.y);

    // A hexagon cut through its middle: a trapezoid, centroid 5/12 below its long side.
    const Point2F hexagon[] = {{1, 0}, {2, 0}, {3, 1}, {2, 2}, {1, 2}, {0, 1}};
    count = 0;
    EXPECT_FLOAT_EQ(2.0f, clipPolygonAtY(hexagon, 6, 1, &centroid, &count));
    EXPECT_NEAR(1.5f, centroid.x, 1e-5f);
    EXPECT_NEAR(1.0f + 5.0f / 12, centroid.y, 1e-5f);

    centroid = {-9, -9};
    count = 0;
    EXPECT_FLOAT_EQ(0.0f, clipPolygonAtY(square, 4, 5, &centroid, &count));
    EXPECT_FLOAT_EQ(-9.0f, centroid.x);  // nothing under water: untouched
    EXPECT_EQ(0, clipPolygonAtY(square, 2, 0, &centroid, &count));
    EXPECT_EQ(1, count);  // two points: no triangle, counted as whole
    EXPECT_EQ(0, clipPolygonAtY(nullptr, 4, 0, &centroid, &count));
    EXPECT_EQ(1, count);
}

} // namespace

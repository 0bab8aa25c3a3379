/*
 * Measures triangles, and clips triangles and polygons to the part with y at or past a level,
 * returning the kept area and its area-weighted centroid. Polygons are fanned from their first
 * point, and each triangle's kept part is one or two triangles cut with segmentCrossingAtY.
 */
#include "foundation/Geometry.h"

#include <cmath>

namespace {

// The area-weighted mean of two parts' centroids; the plain mean when both are empty.
Point2F weightedCentroid(float areaA, Point2F a, float areaB, Point2F b)
{
    float total = areaA + areaB;
    if (total == 0.0f)
        return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    // Areas 1 and 3 with x at 0 and 4 give x = 12 / 4 = 3.
    return {(a.x * areaA + b.x * areaB) / total, (a.y * areaA + b.y * areaB) / total};
}

float includedTriangle(Point2F a, Point2F b, Point2F c, Point2F* centroid)
{
    if (centroid)
        *centroid = triangleCentroid(a, b, c);
    return triangleArea(a, b, c);
}

} // namespace

bool pointInTriangle(Point2F a, Point2F b, Point2F c, Point2F p)
{
    // These are barycentric weights, u along a to c and v along a to b; inside needs both
    // positive, and written as !(u > 0) a NaN also fails.
    float e0x = c.x - a.x, e0y = c.y - a.y;
    float e1x = b.x - a.x, e1y = b.y - a.y;
    float e2x = p.x - a.x, e2y = p.y - a.y;
    float d00 = e0x * e0x + e0y * e0y;
    float d11 = e1x * e1x + e1y * e1y;
    float d01 = e0x * e1x + e0y * e1y;
    float d02 = e0x * e2x + e0y * e2y;
    float d12 = e1x * e2x + e1y * e2y;
    float denominator = d00 * d11 - d01 * d01;
    if (denominator == 0.0f)
        return false;  // a degenerate triangle has no inside
    float inv = 1.0f / denominator;
    float u = inv * (d11 * d02 - d01 * d12);
    if (!(u > 0.0f))
        return false;
    float v = inv * (d00 * d12 - d01 * d02);
    if (!(v > 0.0f))
        return false;
    return u + v < 1.0f;
}

float triangleArea(Point2F a, Point2F b, Point2F c)
{
    // Half the absolute cross product: (0,0), (2,0), (0,2) gives 4 / 2 = 2.
    return std::fabs((a.x - c.x) * (b.y - a.y) - (a.x - b.x) * (c.y - a.y)) * 0.5f;
}

Point2F triangleCentroid(Point2F a, Point2F b, Point2F c)
{
    return {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f};
}

bool segmentCrossingAtY(Point2F p, Point2F q, float y, Point2F* out)
{
    if (!(p.y <= y && y <= q.y))
        return false;
    // A horizontal segment takes p.x instead of dividing by zero; (0,0) to (4,2) at y 1 gives x 2.
    float x = q.y == p.y ? p.x : p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
    if (out)
        *out = {x, y};
    return true;
}

float clipTriangleAtY(Point2F p0, Point2F p1, Point2F p2, float level, Point2F* centroid, int32_t* count)
{
    // L is the vertex with the smallest y; G and H follow it in cyclic order.
    Point2F l, g, h;
    if (p1.y >= p0.y && p2.y >= p0.y) {
        l = p0, g = p1, h = p2;
    } else if (p0.y >= p1.y && p2.y >= p1.y) {
        l = p1, g = p2, h = p0;
    } else {
        l = p2, g = p0, h = p1;
    }
    // l is lowest, so a level past both g and h keeps nothing, and centroid stays untouched.
    if (level > g.y && level > h.y)
        return 0.0f;
    if (level <= l.y) {
        if (count)
            ++*count;
        return includedTriangle(p0, p1, p2, centroid);
    }
    Point2F t{}, b{};
    // When the level also crosses l to h, the kept part is the quadrilateral t, g, h, b, cut in
    // two.
    if (level <= g.y) {
        segmentCrossingAtY(l, g, level, &t);
        if (level <= h.y) {
            segmentCrossingAtY(l, h, level, &b);
            Point2F c1, c2;
            float a1 = includedTriangle(t, g, h, &c1);
            float a2 = includedTriangle(h, b, t, &c2);
            if (centroid)
                *centroid = weightedCentroid(a1, c1, a2, c2);
            return a1 + a2;
        }
        // With h.y under the level, the cut meets h to g, keeping the triangle at g.
        segmentCrossingAtY(h, g, level, &b);
        return includedTriangle(t, g, b, centroid);
    }
    // Past g.y the kept part is the triangle at h.
    segmentCrossingAtY(g, h, level, &t);
    segmentCrossingAtY(l, h, level, &b);
    return includedTriangle(t, h, b, centroid);
}

float clipPolygonAtY(const Point2F* points, int32_t n, float level, Point2F* centroid, int32_t* count)
{
    float total = 0.0f, sumX = 0.0f, sumY = 0.0f;
    int32_t included = 0;
    for (int32_t k = 2; points && k < n; ++k) {
        Point2F c{};
        float a = clipTriangleAtY(points[0], points[k - 1], points[k], level, &c, &included);
        if (a != 0.0f) {
            total += a;
            sumX += a * c.x;
            sumY += a * c.y;
        }
    }
    // Every one of the n - 2 fan triangles being wholly kept means the whole polygon is.
    if (included == n - 2 && count)
        ++*count;
    if (total != 0.0f && centroid)
        *centroid = {sumX / total, sumY / total};
    return total;
}

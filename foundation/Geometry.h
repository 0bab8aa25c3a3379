#pragma once
// Triangle and polygon measures, including the part of a shape below a water level
// (y grows downwards, so "below" means y at least the level).

#include <cstdint>

struct Point2F {
    float x;
    float y;
};

// True only strictly inside; edges, vertices and degenerate triangles contain nothing.
bool pointInTriangle(Point2F a, Point2F b, Point2F c, Point2F p);
float triangleArea(Point2F a, Point2F b, Point2F c);
Point2F triangleCentroid(Point2F a, Point2F b, Point2F c);
// For p.y <= y <= q.y, writes the segment's point at height y and answers true;
// otherwise writes nothing. A horizontal segment answers p's x.
bool segmentCrossingAtY(Point2F p, Point2F q, float y, Point2F* out);
// Area of the part of the triangle with y >= level, its centroid written to centroid
// (untouched when nothing reaches the level); count grows by 1 when all of it is included.
float clipTriangleAtY(Point2F p0, Point2F p1, Point2F p2, float level, Point2F* centroid, int32_t* count);
// The same for a polygon of n points, fanned from points[0]; count grows by 1 when
// every triangle of the fan is wholly included.
float clipPolygonAtY(const Point2F* points, int32_t n, float level, Point2F* centroid, int32_t* count);

#pragma once
// 2D affine (3x3) and 4x4 transforms in single precision. Row-major, points are row
// vectors (p · M), so translations sit in the last row. The operations that "prepend"
// an operation X make M become X · M: X acts on a point before M does.

#include "foundation/Geometry.h"

class Matrix3 {
public:
    float m[3][3];

    // The identity.
    Matrix3();
    void setIdentity();
    static Matrix3 multiply(const Matrix3& a, const Matrix3& b);
    // (x·m00 + y·m10 + m20, x·m01 + y·m11 + m21)
    Point2F transformPoint(Point2F p) const;
    // out = transpose of this; out may be this matrix.
    void transpose(Matrix3& out) const;
    // Prepends a scale: row 0 times sx, row 1 times sy.
    void scale(float sx, float sy);
    // Prepends a translation.
    void translate(float tx, float ty);
    // Prepends a rotation by angle radians; (1, 0) turns towards (0, 1).
    void rotate(float angle);
    float determinant() const;
    // out = inverse; for |determinant| < 1e-8, out = identity and false. out may be this.
    bool invert(Matrix3& out) const;
};

struct Vector4F {
    float v[4];
};

struct Point3F {
    float x;
    float y;
    float z;
};

class Matrix4 {
public:
    float m[4][4];

    // The identity.
    Matrix4();
    void setIdentity();
    static Matrix4 multiply(const Matrix4& a, const Matrix4& b);
    // v · M
    Vector4F transform(const Vector4F& v) const;
    // The first three components of (x, y, z, 1) · M, without division by w.
    Point3F transformPoint(Point3F p) const;
    // out = transpose of this; out may be this matrix.
    void transpose(Matrix4& out) const;
    // Prepends a scale of rows 0, 1, 2.
    void scale(float sx, float sy, float sz);
    // Prepends a translation.
    void translate(float tx, float ty, float tz);
    // Prepends a rotation by angle radians about the unit axis (x, y, z), right-hand rule.
    void rotate(float angle, float x, float y, float z);
    // Prepends an orthographic projection; no change when a range is empty.
    void ortho(float left, float right, float bottom, float top, float near, float far);
    float determinant() const;
    // The 3x3 matrix without that row and column (0..3 each).
    void minor(int row, int column, float out[3][3]) const;
    // out = inverse; for |determinant| < 1e-8, out = identity and false. out may be this.
    bool invert(Matrix4& out) const;
};

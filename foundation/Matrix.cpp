/*
 * Provides 3x3 and 4x4 float matrices for 2D and 3D transforms in row-vector layout: a point is a
 * row multiplied on the left, so translation sits in the last row. scale, translate, rotate and
 * ortho each put their own matrix in front (M becomes X·M). A new operation therefore acts on
 * points before the transform already held. Inversion divides the adjugate by the determinant. A
 * determinant within kSingular of zero gives identity and false.
 */
#include "foundation/Matrix.h"

#include <cmath>
#include <cstring>

namespace {

// Determinants with magnitude below this are treated as singular.
constexpr float kSingular = 1e-8f;

float det3(const float a[3][3])
{
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// The 2x2 determinant of a 3x3 matrix without row r and column c, with its sign.
float cofactor3(const float a[3][3], int r, int c)
{
    // The two rows other than r, in order. For r = 1 they are 0 and 2.
    int r0 = r == 0 ? 1 : 0, r1 = r == 2 ? 1 : 2;
    int c0 = c == 0 ? 1 : 0, c1 = c == 2 ? 1 : 2;
    float minor = a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0];
    // The sign follows the checkerboard: r = 1, c = 0 gives the negated minor.
    return (r + c) % 2 ? -minor : minor;
}

template <int N> void copyN(const float (&a)[N][N], float (&out)[N][N]) { std::memcpy(out, a, sizeof out); }

template <int N> void setIdentityN(float (&m)[N][N])
{
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
}

template <int N> void multiplyN(const float (&a)[N][N], const float (&b)[N][N], float (&out)[N][N])
{
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) {
            float s = 0.0f;
            for (int k = 0; k < N; ++k)
                s += a[r][k] * b[k][c];
            out[r][c] = s;
        }
}

template <int N> void transposeN(const float (&a)[N][N], float (&out)[N][N])
{
    // A temporary lets out alias a.
    float t[N][N];
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            t[c][r] = a[r][c];
    copyN(t, out);
}

// m = x · m
template <int N> void prependN(const float (&x)[N][N], float (&m)[N][N])
{
    // Multiplying into a temporary keeps m intact while it is read.
    float result[N][N];
    multiplyN(x, m, result);
    copyN(result, m);
}

} // namespace

Matrix3::Matrix3() { setIdentity(); }

void Matrix3::setIdentity() { setIdentityN(m); }

Matrix3 Matrix3::multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 out;
    multiplyN(a.m, b.m, out.m);
    return out;
}

Point2F Matrix3::transformPoint(Point2F p) const
{
    // The point is the row (x, y, 1), so row 2 supplies the translation.
    return {p.x * m[0][0] + p.y * m[1][0] + m[2][0], p.x * m[0][1] + p.y * m[1][1] + m[2][1]};
}

void Matrix3::transpose(Matrix3& out) const { transposeN(m, out.m); }

void Matrix3::scale(float sx, float sy)
{
    for (int c = 0; c < 3; ++c) {
        // Scaling rows 0 and 1 equals putting diag(sx, sy, 1) in front of M.
        m[0][c] *= sx;
        m[1][c] *= sy;
    }
}

void Matrix3::translate(float tx, float ty)
{
    // Row 2 gains tx·row0 + ty·row1, which equals putting a translation matrix in front of M. From
    // identity, translate(5, 0) sets m[2][0] to 5.
    for (int c = 0; c < 3; ++c)
        m[2][c] += tx * m[0][c] + ty * m[1][c];
}

void Matrix3::rotate(float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    const float r[3][3] = {{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}};
    // From identity, rotate(π/2) sends (1, 0) to (0, 1).
    prependN(r, m);
}

float Matrix3::determinant() const { return det3(m); }

bool Matrix3::invert(Matrix3& out) const
{
    float d = determinant();
    if (d > -kSingular && d < kSingular) {
        out.setIdentity();
        return false;
    }
    float result[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result[c][r] = cofactor3(m, r, c) / d;
    copyN(result, out.m);
    return true;
}

Matrix4::Matrix4() { setIdentity(); }

void Matrix4::setIdentity() { setIdentityN(m); }

Matrix4 Matrix4::multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    multiplyN(a.m, b.m, out.m);
    return out;
}

Vector4F Matrix4::transform(const Vector4F& v) const
{
    Vector4F out;
    for (int c = 0; c < 4; ++c)
        out.v[c] = v.v[0] * m[0][c] + v.v[1] * m[1][c] + v.v[2] * m[2][c] + v.v[3] * m[3][c];
    return out;
}

Point3F Matrix4::transformPoint(Point3F p) const
{
    // w = 1 makes row 3's translation apply; w is then dropped.
    Vector4F r = transform({{p.x, p.y, p.z, 1.0f}});
    return {r.v[0], r.v[1], r.v[2]};
}

void Matrix4::transpose(Matrix4& out) const { transposeN(m, out.m); }

void Matrix4::scale(float sx, float sy, float sz)
{
    for (int c = 0; c < 4; ++c) {
        m[0][c] *= sx;
        m[1][c] *= sy;
        m[2][c] *= sz;
    }
}

void Matrix4::translate(float tx, float ty, float tz)
{
    for (int c = 0; c < 4; ++c)
        m[3][c] += tx * m[0][c] + ty * m[1][c] + tz * m[2][c];
}

void Matrix4::rotate(float angle, float x, float y, float z)
{
    // Rotation uses Rodrigues' formula about (x, y, z), with t = 1 − cos and the sine taken of
    // −angle.
    float c = std::cos(angle), s = std::sin(-angle), t = 1.0f - c;
    const float r[4][4] = {
        {c + t * x * x, t * x * y - s * z, t * x * z + s * y, 0.0f},
        {t * x * y + s * z, c + t * y * y, t * y * z - s * x, 0.0f},
        {t * x * z - s * y, t * y * z + s * x, c + t * z * z, 0.0f},
        {0.0f, 0.0f, 0.0f, 1.0f},
    };
    prependN(r, m);
}

void Matrix4::ortho(float left, float right, float bottom, float top, float near, float far)
{
    // Bounds that would divide by zero leave the matrix unchanged.
    if (right == left || top == bottom || far == near)
        return;
    float o[4][4];
    setIdentityN(o);
    o[0][0] = 2.0f / (right - left);
    o[1][1] = 2.0f / (top - bottom);
    o[2][2] = -2.0f / (far - near);
    // With left = 0 and right = 2, o[0][0] = 1 and o[3][0] = −1, so x = 0 maps to −1 and x = 2
    // maps to 1.
    o[3][0] = -(right + left) / (right - left);
    o[3][1] = -(top + bottom) / (top - bottom);
    o[3][2] = -(far + near) / (far - near);
    prependN(o, m);
}

void Matrix4::minor(int row, int column, float out[3][3]) const
{
    for (int r = 0, orow = 0; r < 4; ++r) {
        if (r == row)
            continue;
        for (int c = 0, ocol = 0; c < 4; ++c) {
            if (c == column)
                continue;
            // orow and ocol skip the removed row and column, packing the rest into 3x3.
            out[orow][ocol++] = m[r][c];
        }
        ++orow;
    }
}

float Matrix4::determinant() const
{
    float d = 0.0f;
    float sub[3][3];
    for (int c = 0; c < 4; ++c) {
        minor(0, c, sub);
        float term = m[0][c] * det3(sub);
        // Laplace expansion along row 0, with alternating signs.
        d += c % 2 ? -term : term;
    }
    return d;
}

bool Matrix4::invert(Matrix4& out) const
{
    float d = determinant();
    if (d > -kSingular && d < kSingular) {
        out.setIdentity();
        return false;
    }
    float result[4][4];
    float sub[3][3];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            minor(r, c, sub);
            float cof = det3(sub);
            // The index swap gives the adjugate, and the checkerboard sign gives each cofactor.
            result[c][r] = ((r + c) % 2 ? -cof : cof) / d;
        }
    copyN(result, out.m);
    return true;
}

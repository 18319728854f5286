#pragma once
#include "runtime/Point.h"
#include <cmath>

// A 2x3 affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
class Matrix {
  public:
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double a, double b, double c, double d, double tx, double ty)
        : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    void identity() { *this = Matrix(); }
    void setTo(double na, double nb, double nc, double nd, double ntx, double nty) {
        *this = Matrix(na, nb, nc, nd, ntx, nty);
    }
    Matrix clone() const { return *this; }

    // Each of these applies after what the matrix already does.
    void translate(double dx, double dy) {
        tx += dx;
        ty += dy;
    }
    void scale(double sx, double sy) { concat(Matrix(sx, 0, 0, sy, 0, 0)); }
    // Radians, clockwise on screen (y grows downward).
    void rotate(double angle) {
        double cs = std::cos(angle), sn = std::sin(angle);
        concat(Matrix(cs, sn, -sn, cs, 0, 0));
    }
    // This matrix followed by m.
    void concat(const Matrix& m) {
        Matrix r(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                 tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty);
        *this = r;
    }
    // Scale, then rotation, then translation.
    void createBox(double sx, double sy, double angle = 0, double ntx = 0, double nty = 0) {
        double cs = std::cos(angle), sn = std::sin(angle);
        *this = Matrix(sx * cs, sx * sn, -sy * sn, sy * cs, ntx, nty);
    }
    // A singular matrix inverts to all zeros with the negated translation dropped.
    void invert() {
        double det = a * d - b * c;
        if (det == 0) {
            *this = Matrix(0, 0, 0, 0, -tx, -ty);
            return;
        }
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        *this = Matrix(ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty));
    }
    Matrix inverted() const {
        Matrix m = *this;
        m.invert();
        return m;
    }
    Point transformPoint(const Point& p) const {
        return Point(a * p.x + c * p.y + tx, b * p.x + d * p.y + ty);
    }
    Point deltaTransformPoint(const Point& p) const {
        return Point(a * p.x + c * p.y, b * p.x + d * p.y);
    }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // No rotation, skew or scale: only a move.
    bool isTranslation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    bool operator==(const Matrix& m) const {
        return a == m.a && b == m.b && c == m.c && d == m.d && tx == m.tx && ty == m.ty;
    }
};

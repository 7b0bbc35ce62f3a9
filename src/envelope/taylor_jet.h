#pragma once

#include <cmath>

// A function of one variable s and its Taylor coefficients at s = 0 up to s³,
// carried through arithmetic exactly (up to rounding): directional second and
// third derivatives of the Helmholtz energy without finite differences.
struct Jet {
    double c[4] = {0, 0, 0, 0};

    static Jet line(double value, double slope) { return {{value, slope, 0, 0}}; }
    static Jet constant(double value) { return {{value, 0, 0, 0}}; }
};

inline Jet operator+(Jet a, const Jet& b)
{
    for (int k = 0; k < 4; ++k)
        a.c[k] += b.c[k];
    return a;
}

inline Jet operator-(Jet a, const Jet& b)
{
    for (int k = 0; k < 4; ++k)
        a.c[k] -= b.c[k];
    return a;
}

inline Jet operator*(double f, Jet a)
{
    for (int k = 0; k < 4; ++k)
        a.c[k] *= f;
    return a;
}

inline Jet operator*(const Jet& a, const Jet& b)
{
    Jet p;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= k; ++i)
            p.c[k] += a.c[i] * b.c[k - i];
    return p;
}

inline Jet operator/(const Jet& a, const Jet& b)
{
    Jet q;
    for (int k = 0; k < 4; ++k) {
        double sum = a.c[k];
        for (int i = 1; i <= k; ++i)
            sum -= b.c[i] * q.c[k - i];
        q.c[k] = sum / b.c[0];
    }
    return q;
}

// From f′ = f·g′ for g = ln f.
inline Jet log(const Jet& f)
{
    Jet g;
    g.c[0] = std::log(f.c[0]);
    for (int k = 1; k < 4; ++k) {
        double sum = k * f.c[k];
        for (int i = 1; i < k; ++i)
            sum -= i * g.c[i] * f.c[k - i];
        g.c[k] = sum / (k * f.c[0]);
    }
    return g;
}

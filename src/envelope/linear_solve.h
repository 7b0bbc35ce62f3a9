#pragma once

#include <cmath>
#include <utility>

// Solves J·x = rhs for x, left in rhs, by Gaussian elimination with partial
// pivoting; J is overwritten. False when J is singular or x is not finite.
template <int N>
bool solveLinear(double (&J)[N][N], double (&rhs)[N])
{
    for (int col = 0; col < N; ++col) {
        int pivot = col;
        for (int row = col + 1; row < N; ++row)
            if (std::fabs(J[row][col]) > std::fabs(J[pivot][col]))
                pivot = row;
        if (!(std::fabs(J[pivot][col]) > 0))
            return false;
        std::swap(J[col], J[pivot]);
        std::swap(rhs[col], rhs[pivot]);
        for (int row = col + 1; row < N; ++row) {
            const double f = J[row][col] / J[col][col];
            for (int c = col; c < N; ++c)
                J[row][c] -= f * J[col][c];
            rhs[row] -= f * rhs[col];
        }
    }
    for (int row = N - 1; row >= 0; --row) {
        for (int c = row + 1; c < N; ++c)
            rhs[row] -= J[row][c] * rhs[c];
        rhs[row] /= J[row][row];
    }
    for (int row = 0; row < N; ++row)
        if (!std::isfinite(rhs[row]))
            return false;
    return true;
}

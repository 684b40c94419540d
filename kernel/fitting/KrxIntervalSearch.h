// Location of a value in a monotone (increasing or decreasing) array.
#pragma once

#include <vector>

// The interval index i with x between p[i] and p[i + 1] (bracket inclusive at
// both ends; the search runs from the guess, a negative guess meaning the
// middle); -1 before the first entry, n - 1 beyond the last; 0 for arrays of
// fewer than three entries. Arrays that do not increase from first to last
// entry are searched as decreasing.
int KrxFindInterval(double x, const double* p, int n, int guess);
// KrxFindInterval on the list.
int KrxFindIntervalInVector(double x, const std::vector<double>& list, int guess);

// A control net written straight into a "NurbsSurface" parameter list, the
// way the dialogs store a surface: the benchmarks and tests of the net tools
// build their scenes from it.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"

// The value of that key of a surface list.
inline HevKrRefPtr<HevKrParValue> OrvaneSurfaceValue(const HevKrRefPtr<HevKrParList>& list, const char16_t* key)
{
    HevKrRefPtr<HevKrParValue> v;
    list->FindValue(HevKrWString(key), v);
    return v;
}

// An n x n cubic net on clamped uniform knots over [0, n - 3] in both
// directions, its points (x, y, height(x, y)) at x = x0 + 10 i, y = 10 j,
// stored with the modelling type 1.
template <class Height>
void OrvaneStoreCubicGrid(const HevKrRefPtr<HevKrParList>& list, int n, double x0, Height height)
{
    std::vector<double> knots;
    std::vector<std::int32_t> multis;
    for (int k = 0; k <= n - 3; ++k) {
        knots.push_back(k);
        multis.push_back(k == 0 || k == n - 3 ? 4 : 1);
    }
    std::vector<double> controls;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = x0 + 10.0 * i, y = 10.0 * j;
            controls.insert(controls.end(), {x, y, height(x, y)});
        }
    }
    OrvaneSurfaceValue(list, u"NurbsSrfOrder")->SetInts(std::vector<std::int32_t>{4, 4});
    OrvaneSurfaceValue(list, u"NurbsSrfNumberCtrlPoints")->SetInts(std::vector<std::int32_t>{n, n});
    OrvaneSurfaceValue(list, u"NurbsSrfUKnots")->SetDoubles(knots);
    OrvaneSurfaceValue(list, u"NurbsSrfVKnots")->SetDoubles(knots);
    OrvaneSurfaceValue(list, u"NurbsSrfUMultis")->SetInts(multis);
    OrvaneSurfaceValue(list, u"NurbsSrfVMultis")->SetInts(multis);
    OrvaneSurfaceValue(list, u"NurbsSrfCtrlPoints")->SetDoubles(controls);
    OrvaneSurfaceValue(list, u"NurbsSrfModellingType")->SetInt(1);
}

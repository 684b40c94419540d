// What the flat-spot task's tests compare: the store of flat points, the
// int and double lists of a record, and the record a plain search over a
// body leaves with the task's settings (edges of 10, sag 0.02, radii 10000
// and 10), to which the task's record must be equal.
#pragma once

#include <utility>
#include <vector>

#include "analysis/computations/HevKrTopFlatSpotOperator.h"
#include "operators/base/HevKrTopTessellateBody.h"
#include "features/other/RynHighlightsOperator.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "operators/base/HevKrTopFlatPoints.h"
#include "topology/HevKrTopBody.h"

namespace OrvaneFlatSpotRecord {

inline HevKrTopFlatPoints& Store()
{
    static HevKrRefPtr<HevKrTopFlatPoints> holder;
    HevKrTopFlatPoints::GetInstance(holder);
    return *holder;
}

inline std::vector<int> Ints(const HevKrParList& list, const char16_t* name)
{
    HevKrRefPtr<HevKrParValue> value;
    list.FindValue(HevKrWString(name), value);
    std::vector<int> out;
    for (int i = 0; value && i < value->GetCount(); ++i) out.push_back(value->GetIntAt(i));
    return out;
}

inline std::vector<double> Doubles(const HevKrParList& list, const char16_t* name)
{
    HevKrRefPtr<HevKrParValue> value;
    list.FindValue(HevKrWString(name), value);
    std::vector<double> out;
    for (int i = 0; value && i < value->GetCount(); ++i) out.push_back(value->GetDoubleAt(i));
    return out;
}

// "FlatResultInts" and "FlatResultDoubles" as the plain search over the
// body writes them (the store cleared first and left with its points);
// both empty when the body does not tessellate.
inline std::pair<std::vector<int>, std::vector<double>> PlainSearchRecord(HevKrTopBody* body)
{
    Store().Clear();
    auto config = HevKrMakeRef<HevKrConfig>();
    auto tessellation = HevKrMakeRef<HevKrTopTessellateBody>(body, config.Get());
    tessellation->SetMaxEdgeLength(10.0);
    tessellation->SetTolerance(0.02);
    if (!tessellation->Execute()) return {};
    HevKrTopFlatSpotOperator search(config.Get());
    search.SetInputs(body, tessellation.Get());
    search.SetRadii(10000.0, 10.0);
    search.SearchBody();
    HevKrRefPtr<HevKrParList> plain;
    HevKrMakeRef<RynHighlightsOperator>()->CreateParameterList(plain);
    HevKrRefPtr<HevKrParValue> ints;
    HevKrRefPtr<HevKrParValue> doubles;
    plain->FindValue(HevKrWString(u"FlatResultInts"), ints);
    plain->FindValue(HevKrWString(u"FlatResultDoubles"), doubles);
    Store().WriteToParameters(ints.Get(), doubles.Get());
    return {Ints(*plain, u"FlatResultInts"), Doubles(*plain, u"FlatResultDoubles")};
}

}  // namespace OrvaneFlatSpotRecord

// The coupling of the blend's two chains (which point of chain 1 goes with
// which point of chain 2) and the closing of closed chains, as the blend
// dialog edits them: each manual coupling line is one element of
// "CouplingParArray", placed by a point and a chordal parameter (a fraction
// of the length) on each side's coupling reference chain.
//
// A side's reference chain is its limited edge chain as it is: a closed
// chain is not opened at the closing parameter, so chordal parameters are
// measured from the chain's own start. A side without reference chain gets
// one before any chordal parameter is measured on it or any point is placed
// on it: an empty chain would measure every point at 0 (and so remove every
// element) and leave inserted points at the origin.
#include "features/surface/RynBlendOperator.h"

#include "framework/HevKrParValue.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/primitives/KrxToolData.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <algorithm>
#include <cmath>

namespace {

// Chordal parameters closer than this to an end or a neighbour are refused.
constexpr double kCouplingGap = 0.001;
// A parameter measured at a limit keeps to it within this: arc lengths
// come out within rounding of the point's place.
constexpr double kCouplingRounding = 1e-9;

// Side numbers here are 0 and 1 while the parameter names end in 1 and 2; this is where the two
// are matched.
const char16_t* CouplingName(int side, const char16_t* first, const char16_t* second) {
    return side == 0 ? first : second;
}

// The pointer is borrowed: the local reference ends with the call and the list keeps the array
// alive. A missing list, a missing child and a child of another type all give null.
HevKrParArray* CouplingArray(const HevKrParList* list) {
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(u"CouplingParArray"), child);
    return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get()) : nullptr;
}

// Zero for a null array, so loops over the elements need no test of their own.
int CouplingCount(const HevKrParArray* array) { return array != nullptr ? array->GetCount() : 0; }

HevKrRefPtr<HevKrParList> CouplingElement(const HevKrParArray* array, int index) {
    HevKrRefPtr<HevKrParList> element;
    if (array == nullptr || !array->GetElement(index, element)) {
        // Cleared on failure, so callers can rely on an empty reference to mean no element.
        element.Reset();
    }
    return element;
}

// A missing element reads as 0, the same value as the chain's start, so code that must tell the
// two apart tests the element first.
double CouplingChordal(const HevKrParList* element, int side) {
    return element != nullptr
               ? element->GetDouble(HevKrWString(CouplingName(side, u"ChordalParameter1", u"ChordalParameter2")))
               : 0.0;
}

// Unlike the reading helper this needs a non-null element.
void CouplingSetChordal(HevKrParList* element, int side, double t) {
    element->SetDouble(HevKrWString(CouplingName(side, u"ChordalParameter1", u"ChordalParameter2")), t);
}

HevKrRefPtr<HevKrParValue> CouplingPointValue(const HevKrParList* element, int side) {
    HevKrRefPtr<HevKrParValue> value;
    if (element != nullptr) {
        element->FindChildValue(HevKrWString(CouplingName(side, u"CouplingSupport1", u"CouplingSupport2")), value);
    }
    return value;
}

// True means that the element has the value object, not that it is bound; InitialiseBlend tests
// for that separately. On false the point is left as it was.
bool CouplingPoint(const HevKrParList* element, int side, Krx3DPoint& point) {
    HevKrRefPtr<HevKrParValue> value = CouplingPointValue(element, side);
    if (!value) {
        return false;
    }
    HevKrParValueAccess access(value);
    access.GetPoint(point);
    return true;
}

// The list can be const because the write goes through its value object. An element without that
// child is passed over silently.
void CouplingSetPoint(const HevKrParList* element, int side, const Krx3DPoint& point) {
    HevKrRefPtr<HevKrParValue> value = CouplingPointValue(element, side);
    if (value) {
        HevKrParValueAccess access(value);
        access.SetPoint(point);
    }
}

// Starts from 0, so a measurement that writes nothing reads as the chain's start.
// UpdateCouplingPoint then removes the element when it goes over all of them, which is why the
// chain must be there first.
double CouplingChordalOn(const HevKrRefPtr<HevKrTopObject>& chain, const Krx3DPoint& point) {
    double t = 0.0;
    RelativeChainParameter(chain, point, t);
    return t;
}

// The admissible interval of the element's chordal parameter on the side:
// from the nearest smaller parameter of the other elements (0 without) to
// the nearest larger one (1 without), both kept by the gap.
void CouplingInterval(const HevKrParArray* array, int index, int side, double& low, double& high) {
    const double p = CouplingChordal(CouplingElement(array, index).Get(), side);
    double below = 0.0;
    double above = 1.0;
    for (int i = 0; i < CouplingCount(array); ++i) {
        if (i == index) {
            continue;
        }
        const double q = CouplingChordal(CouplingElement(array, i).Get(), side);
        if (q < p && q > below) {
            below = q;
        }
        if (q > p && q < above) {
            above = q;
        }
    }
    // Neighbours less than two gaps apart leave low above high. No parameter passes the strict
    // tests in UpdateCouplingPoint then, so the element stays put.
    low = below + kCouplingGap;
    high = above - kCouplingGap;
}

// The closing mode and the side's closing parameter as written for a
// coupling data object's markers and parameters; false (mode -1) when a
// marker is not set.
bool CouplingClosingFromData(const KrxCouplingData& data, int& mode, double& parameter1, double& parameter2) {
    int marker1 = -1;
    int marker2 = -1;
    data.GetMarkers(marker1, marker2);
    // One unset marker is enough to mean that there is no closing. The parameters are not read
    // then and keep the caller's values.
    if (marker1 < 0 || marker2 < 0) {
        mode = -1;
        return false;
    }
    data.GetParameters(parameter1, parameter2);
    // Marker 1 is tested first, so markers (0, 3) and (0, 0) both give mode 1, (3, 0) gives mode 2
    // and (2, 3) gives mode 0.
    if (marker1 == 0) {
        mode = 1;
    } else if (marker2 == 0) {
        mode = 2;
    } else {
        mode = 0;
    }
    return true;
}

// The closing the data's markers give, stored: its mode ("ClosingMode", -1
// when the data has none) and, with a closing, its two parameters.
void CouplingStoreClosing(HevKrParList* list, const KrxCouplingData& data) {
    int mode = -1;
    double parameter1 = 0.0;
    double parameter2 = 0.0;
    // Without a closing the mode becomes -1 and the two stored parameters keep their former
    // values, so they are meaningful only together with the mode.
    if (CouplingClosingFromData(data, mode, parameter1, parameter2)) {
        list->SetDouble(HevKrWString(u"ClosingParameter1"), parameter1);
        list->SetDouble(HevKrWString(u"ClosingParameter2"), parameter2);
    }
    list->SetInt(HevKrWString(u"ClosingMode"), mode);
}

}  // namespace

// The order matters: the manual parameters are measured on the reference chains as they stand,
// then the operator is set up, and its analysis replaces those chains and their signs. Parameters
// read after the analysis belong to the new chains and are written back to the elements for that
// reason.
void RynBlendOperator::InitialiseBlend(const HevKrRefPtr<HevKrTopObject>& support1,
                                       const HevKrRefPtr<HevKrTopObject>& support2,
                                       const HevKrRefPtr<HevKrTopObject>& boundary1,
                                       const HevKrRefPtr<HevKrTopObject>& boundary2, int /*changeCode*/,
                                       int couplingMode, double /*normalProblemTolerance*/, int continuity1,
                                       int continuity2, bool optimiseParametersForBoundary,
                                       RynBlendAnalysis& analysis, KrxCouplingData& couplingData,
                                       bool suppressManualCoupling) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    // 1.
    HevKrRefPtr<HevKrTopObject> chain1 = GetLimitedEdgeChain(0);
    HevKrRefPtr<HevKrTopObject> chain2 = GetLimitedEdgeChain(1);
    // 2.
    const bool manual = list->GetBool(HevKrWString(u"ManualCoupling")) && !suppressManualCoupling;
    const int closingMode = list->GetInt(HevKrWString(u"ClosingMode"));
    const double closing1 = list->GetDouble(HevKrWString(u"ClosingParameter1"));
    const double closing2 = list->GetDouble(HevKrWString(u"ClosingParameter2"));
    // 3. The elements' chordal parameters from their bound points.
    HevKrParArray* array = CouplingArray(list);
    std::vector<double> parameters[2];
    if (manual) {
        for (int i = 0; i < CouplingCount(array); ++i) {
            HevKrRefPtr<HevKrParList> element = CouplingElement(array, i);
            if (!element) {
                continue;
            }
            for (int side = 0; side < 2; ++side) {
                HevKrRefPtr<HevKrParValue> value = CouplingPointValue(element.Get(), side);
                // An unbound point has no place to measure, so the element's stored parameter goes
                // to the analysis unchanged.
                if (value && !value->IsUnbound()) {
                    // A reference to the member itself, so the chain that PrepareReferenceChain
                    // stores is visible here straight away. A copy would stay empty and the
                    // measurement below would use no chain.
                    HevKrRefPtr<HevKrTopObject>& reference = side == 0 ? m_couplingChain1 : m_couplingChain2;
                    if (!reference) {
                        PrepareReferenceChain(side == 0 ? chain1 : chain2, side);
                    }
                    Krx3DPoint point;
                    CouplingPoint(element.Get(), side, point);
                    CouplingSetChordal(element.Get(), side, CouplingChordalOn(reference, point));
                }
                // Pushed whether or not the point was bound, so both lists keep equal lengths and
                // entry i of one belongs to entry i of the other. A missing element is left out of
                // both.
                parameters[side].push_back(CouplingChordal(element.Get(), side));
            }
        }
    }
    // 4. The topology blend operator set up for the analysis.
    CreateTopOperator();
    if (!m_topOperator) {
        return;
    }
    HevKrTopBlendOperator& op = *m_topOperator;
    op.SetInputs(chain1, chain2, support1, support2, boundary1, boundary2, HevKrRefPtr<HevKrJournal>());
    if (manual) {
        op.SetManualCoupling(parameters[0], parameters[1]);
    } else {
        op.automaticCoupling = 1;
    }
    op.SetClosing(closingMode, closing1, closing2);
    op.couplingMode = couplingMode;
    op.optimiseParametersForBoundaries = optimiseParametersForBoundary ? 1 : 0;
    // The two sides go in uninverted; EdgeInvert acts through the third value alone, which is -1
    // when set and 1 otherwise.
    op.SetInversions(1, 1, list->GetBool(HevKrWString(u"EdgeInvert")) ? -1 : 1);
    // 5. The analysis; it sets the reference chains and signs.
    std::vector<KrxCouplingData> records;
    std::vector<KrxToolData> corners;
    // Inputs, coupling and closing must all be on the operator by now. Besides filling the
    // analysis record, the call receives the coupling signs and reference chains as members, and
    // these replace what PrepareReferenceChain may have stored above.
    op.Prepare(continuity1, continuity2, analysis.tensionMode, analysis.qualityCode, analysis.approximationOrder,
               analysis.blendMode1, analysis.blendMode2, analysis.invertSign1, analysis.invertSign2,
               analysis.side1Closed, analysis.side2Closed, analysis.chordalAdvice, analysis.implicitSupportCount1,
               analysis.implicitSupportCount2, corners, analysis.suggestedFactors, couplingData,
               records, m_couplingSign1, m_couplingSign2, analysis.allSegments, m_couplingChain1,
               m_couplingChain2);
    // Emptied first, so an analysis record used for a second run does not collect the corners of
    // both.
    analysis.cornerRecords.clear();
    for (const KrxToolData& corner : corners) {
        RynBlendCornerRecord record;
        corner.Get(record.point, record.first, record.second, record.value);
        record.vector = corner.GetVector();
        analysis.cornerRecords.push_back(record);
    }
    // 6.
    list->SetBool(HevKrWString(u"Edge1Orientation"), m_couplingSign1 == 1);
    list->SetBool(HevKrWString(u"Edge2Orientation"), m_couplingSign2 == 1);
    // 7. The analysed coupling back into the elements.
    if (manual) {
        // The analysis may return more or fewer records than there are elements. The smaller count
        // keeps both accesses in range, and elements beyond it keep their values.
        const int count = std::min(CouplingCount(array), static_cast<int>(records.size()));
        for (int i = 0; i < count; ++i) {
            HevKrRefPtr<HevKrParList> element = CouplingElement(array, i);
            Krx3DPoint point1;
            Krx3DPoint point2;
            records[i].GetPoints(point1, point2);
            if (!element) {
                continue;
            }
            double t1 = 0.0;
            double t2 = 0.0;
            records[i].GetParameters(t1, t2);
            CouplingSetPoint(element.Get(), 0, point1);
            CouplingSetPoint(element.Get(), 1, point2);
            CouplingSetChordal(element.Get(), 0, t1);
            CouplingSetChordal(element.Get(), 1, t2);
        }
        // Measures the written points again on the new reference chains and drops elements that
        // ended up at a chain end.
        UpdateCouplingPoint(-1, 0, 0);
    }
    list->PublishModify();
}

// Stores a closing whatever the mode was before, in contrast to ComputeCoupling, which leaves an
// existing one in place.
void RynBlendOperator::ComputeAutomaticClosing(const HevKrRefPtr<HevKrTopObject>& chain1,
                                               const HevKrRefPtr<HevKrTopObject>& chain2,
                                               KrxCouplingData& couplingData) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    // The data object is the computation's output: it starts blank, so
    // markers a caller left in it are not taken for a computed closing.
    couplingData.SetMarkers(-1, -1);
    CreateTopOperator();
    // Without an operator the markers remain at -1, and the mode stored below says that there is
    // no closing.
    if (m_topOperator) {
        m_topOperator->ComputeClosingCoupling(chain1, chain2, list->GetDouble(HevKrWString(u"CouplingToleranceFactor")),
                                              list->GetInt(HevKrWString(u"CouplingMode")), couplingData);
    }
    CouplingStoreClosing(list, couplingData);
    list->PublishModify();
}

// Replaces the whole set of coupling elements by the computed entries, so lines placed by hand are
// lost. The entries are also handed back in couplingList, in the order in which they become
// elements.
void RynBlendOperator::ComputeCoupling(const HevKrRefPtr<HevKrTopObject>& chain1,
                                       const HevKrRefPtr<HevKrTopObject>& chain2, KrxCouplingData& couplingData,
                                       std::vector<KrxCouplingData>& couplingList) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    // Blanked for the same reason as in ComputeAutomaticClosing: a marker left by the caller would
    // be stored as a closing.
    couplingData.SetMarkers(-1, -1);
    couplingList.clear();
    CreateTopOperator();
    if (m_topOperator) {
        m_topOperator->ComputeCouplingEntries(chain1, chain2,
                                              list->GetDouble(HevKrWString(u"CouplingToleranceFactor")),
                                              list->GetInt(HevKrWString(u"CouplingMode")), couplingData, couplingList);
    }
    HevKrParArray* array = CouplingArray(list);
    if (array != nullptr) {
        // Unlogged, unlike the removal in ClearCoupling. It happens even when nothing was
        // computed, so a failed run leaves an empty array and not outdated elements.
        array->RemoveElements(true, false);
        for (const KrxCouplingData& entry : couplingList) {
            // The current count is the position of the next element, which keeps the elements in
            // the order of the entries.
            const int index = array->GetCount();
            array->AddElement(index, -1, false);
            HevKrRefPtr<HevKrParList> element = CouplingElement(array, index);
            if (!element) {
                continue;
            }
            Krx3DPoint point1;
            Krx3DPoint point2;
            double t1 = 0.0;
            double t2 = 0.0;
            entry.GetPoints(point1, point2);
            entry.GetParameters(t1, t2);
            // Both flags are set for computed elements. Elements inserted by hand start with them
            // cleared, and UpdateCouplingPoint clears the flag of a side whose point is slid.
            element->SetBool(HevKrWString(u"OnVertex1"), true);
            element->SetBool(HevKrWString(u"OnVertex2"), true);
            CouplingSetChordal(element.Get(), 0, t1);
            CouplingSetChordal(element.Get(), 1, t2);
            CouplingSetPoint(element.Get(), 0, point1);
            CouplingSetPoint(element.Get(), 1, point2);
        }
    }
    // A closing already chosen is kept, mode 0 included; the computed one is stored only while the
    // mode is negative.
    if (list->GetInt(HevKrWString(u"ClosingMode")) < 0) {
        CouplingStoreClosing(list, couplingData);
    }
    list->PublishModify();
}

// Drops the elements alone: the reference chains, their signs and the stored closing stay as they
// are.
void RynBlendOperator::ClearCoupling() {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    // Logged, so that the dialog's copy of the array drops them too.
    if (HevKrParArray* array = CouplingArray(list)) {
        array->RemoveElements(true, true);
    }
    list->PublishModify();
}

void RynBlendOperator::RemoveCouplingElement(int index) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    HevKrParArray* array = CouplingArray(list);
    // An index outside the array removes nothing, but the change is still announced below.
    if (array != nullptr && index >= 0 && index < array->GetCount()) {
        // Logged, so that the dialog's copy of the array drops it too.
        array->RemoveElementAt(index, true, true);
    }
    list->PublishModify();
}

// Puts the new element halfway between the given one and its neighbour in the chosen direction, or
// halfway to the chain's end if there is no neighbour. In an empty array the index is ignored and
// both sides start at 0.5.
void RynBlendOperator::InsertCouplingElement(int index, bool before) {
    HevKrParList* list = GetParameterList();
    HevKrParArray* array = CouplingArray(list);
    if (array == nullptr) {
        return;
    }
    const int count = array->GetCount();
    double t[2] = {0.5, 0.5};
    if (count > 0) {
        if (index < 0 || index >= count) {
            list->PublishModify();
            return;
        }
        const double p[2] = {CouplingChordal(CouplingElement(array, index).Get(), 0),
                             CouplingChordal(CouplingElement(array, index).Get(), 1)};
        // "Before" runs towards smaller parameters on a side whose reference
        // chain runs with its edge chain, towards larger ones otherwise.
        const bool smaller1 = before == (m_couplingSign1 > 0);
        const bool smaller2 = before == (m_couplingSign2 > 0);
        int neighbour = -1;
        for (int i = 0; i < count; ++i) {
            const double q = CouplingChordal(CouplingElement(array, i).Get(), 0);
            // The neighbour is sought on side 1 alone, so that both new parameters lie between the
            // same pair of elements. Elements with an equal parameter are skipped along with the
            // element itself.
            if (i == index || (smaller1 ? !(q < p[0]) : !(q > p[0]))) {
                continue;
            }
            const double best = neighbour < 0 ? 0.0 : CouplingChordal(CouplingElement(array, neighbour).Get(), 0);
            // Keeps the candidate nearest to the element: the largest of the smaller parameters,
            // or the smallest of the larger ones.
            if (neighbour < 0 || (smaller1 ? q > best : q < best)) {
                neighbour = i;
            }
        }
        // These ends count only while no neighbour exists. With parameters 0.4 and 0.6, side 1
        // running down and side 2 running up, the bounds 0 and 1 give new parameters 0.2 and 0.8.
        double bound[2] = {smaller1 ? 0.0 : 1.0, smaller2 ? 0.0 : 1.0};
        if (neighbour >= 0) {
            HevKrRefPtr<HevKrParList> other = CouplingElement(array, neighbour);
            bound[0] = CouplingChordal(other.Get(), 0);
            bound[1] = CouplingChordal(other.Get(), 1);
        }
        // With a neighbour at 0.2 and 0.3 and the element at 0.4 and 0.5, the new element comes to
        // 0.3 and 0.4.
        t[0] = 0.5 * (p[0] + bound[0]);
        t[1] = 0.5 * (p[1] + bound[1]);
    }
    for (int side = 0; side < 2; ++side) {
        const HevKrRefPtr<HevKrTopObject>& reference = side == 0 ? m_couplingChain1 : m_couplingChain2;
        if (!reference) {
            PrepareReferenceChain(GetLimitedEdgeChain(side), side);
        }
    }
    // Appended at the end whatever the index, so array order does not follow the order along the
    // chain. Code that needs neighbours or extremes compares the parameters.
    array->AddElement(count, -1, false);
    HevKrRefPtr<HevKrParList> element = CouplingElement(array, count);
    if (element) {
        element->SetBool(HevKrWString(u"OnVertex1"), false);
        element->SetBool(HevKrWString(u"OnVertex2"), false);
        for (int side = 0; side < 2; ++side) {
            CouplingSetChordal(element.Get(), side, t[side]);
            Krx3DPoint point;
            CouplingPoint(element.Get(), side, point);
            // The point is derived from the parameter, so the two agree on the reference chain
            // from the start; a later pass of UpdateCouplingPoint measures the parameter back from
            // this point.
            PointAtRelativeChainParameter(side == 0 ? m_couplingChain1 : m_couplingChain2, t[side], point);
            CouplingSetPoint(element.Get(), side, point);
        }
    }
    list->PublishModify();
}

// Stores the chain as the side's reference chain and flips the side's sign if the closing check
// reports a reversal. A second call with the same outcome would flip the sign back, so the callers
// here make the call only while the side has no reference chain.
void RynBlendOperator::PrepareReferenceChain(const HevKrRefPtr<HevKrTopObject>& chain, int side) {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    const int mode = list->GetInt(HevKrWString(u"ClosingMode"));
    // Mode 1 closes side 1, mode 2 closes side 2 and mode 3 both; 0 and -1 leave both open.
    const bool closed = side == 0 ? (mode == 1 || mode == 3) : (mode == 2 || mode == 3);
    const double closing = list->GetDouble(HevKrWString(side == 0 ? u"ClosingParameter1" : u"ClosingParameter2"));
    bool reversed = false;
    CheckClosingSide(chain, closed ? 1 : 0, closing, reversed);
    (side == 0 ? m_couplingChain1 : m_couplingChain2) = chain;
    if (reversed) {
        int& sign = side == 0 ? m_couplingSign1 : m_couplingSign2;
        sign = -sign;
    }
}

// Moves the closing along the chain passed in, keeping it within the stretch between coupling
// elements where it already lies. With elements present the point is corrected to the accepted
// place; with none it is left as given.
void RynBlendOperator::MoveClosingPoint(const HevKrRefPtr<HevKrTopObject>& chain, int side, Krx3DPoint& point) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    double t = CouplingChordalOn(chain, point);
    const HevKrWString closingName(side == 0 ? u"ClosingParameter1" : u"ClosingParameter2");
    const double c = list->GetDouble(closingName);
    const HevKrParArray* array = CouplingArray(list);
    const int count = CouplingCount(array);
    if (count > 0) {
        int lowest = 0;
        int highest = 0;
        for (int i = 1; i < count; ++i) {
            const double q = CouplingChordal(CouplingElement(array, i).Get(), side);
            if (q < CouplingChordal(CouplingElement(array, lowest).Get(), side)) {
                lowest = i;
            }
            if (q > CouplingChordal(CouplingElement(array, highest).Get(), side)) {
                highest = i;
            }
        }
        Krx3DPoint at;
        // The extremes were picked by stored parameters, which belong to the reference chain, so
        // their points are measured again on the chain given here to be comparable with t.
        CouplingPoint(CouplingElement(array, lowest).Get(), side, at);
        double v = CouplingChordalOn(chain, at);
        CouplingPoint(CouplingElement(array, highest).Get(), side, at);
        double w = CouplingChordalOn(chain, at);
        // If the given chain runs against the reference chain, the lowest element measures as the
        // highest, and the two are exchanged.
        if (v > w) {
            std::swap(v, w);
        }
        // The closing may not pass over an element. With elements from 0.2 to 0.7 and the closing
        // at 0.9, a move to 0.8 is accepted and one to 0.5 refused; with the closing at 0.5, a
        // move to 0.3 is accepted and one to 0.9 refused.
        const bool outside = c < v || c > w;
        const bool accepted = outside ? (t <= v - kCouplingGap || t >= w + kCouplingGap)
                                      : (t >= v + kCouplingGap && t <= w - kCouplingGap);
        if (!accepted) {
            // A refused move falls back to the stored parameter, which puts the point back there
            // and makes the comparison below find no change.
            t = c;
        }
        PointAtRelativeChainParameter(chain, t, point);
    }
    // A shift within the gap is not stored, so picking the same place again neither alters the
    // mode nor measures the elements anew.
    if (std::fabs(t - c) > kCouplingGap) {
        list->SetDouble(closingName, t);
        const int mode = list->GetInt(HevKrWString(u"ClosingMode"));
        int next = mode;
        if (side == 0) {
            // The moved side's closing is added to what is there: for side 1, mode 0 becomes 1 and
            // 2 becomes 3, while 1 and 3 already include it. A mode of -1 is kept.
            next = mode == 0 ? 1 : mode == 2 ? 3 : mode;
        } else {
            next = mode == 0 ? 2 : mode == 1 ? 3 : mode;
        }
        list->SetInt(HevKrWString(u"ClosingMode"), next);
        UpdateCouplingPoint(-1, 0, 0);
    }
    list->PublishModify();
}

// Index -1 measures all elements again from their points and drops those too near an end. Any
// other index slides one point along its chain and then places its partner: mode 1 by the closest
// point, mode 2 by a plane from the tangent, mode 3 by a plane from the support face. Other modes
// leave the partner where it is.
void RynBlendOperator::UpdateCouplingPoint(int index, int side, int mode) {
    HevKrParList* list = GetParameterList();
    HevKrParArray* array = CouplingArray(list);
    const int count = CouplingCount(array);
    // A null parameter list ends here too, since it gives a null array; the uses of the list
    // further down depend on this.
    if (array == nullptr || index < -1 || index >= count) {
        return;
    }
    for (int s = 0; s < 2; ++s) {
        if (!(s == 0 ? m_couplingChain1 : m_couplingChain2)) {
            PrepareReferenceChain(GetLimitedEdgeChain(s), s);
        }
    }
    const HevKrRefPtr<HevKrTopObject> references[2] = {m_couplingChain1, m_couplingChain2};
    if (index == -1) {
        // The index advances only when nothing was removed, because a removal moves the next
        // element into the same place. The count is read anew on each pass for the same reason.
        for (int i = 0; i < array->GetCount();) {
            HevKrRefPtr<HevKrParList> element = CouplingElement(array, i);
            bool removed = false;
            for (int s = 0; s < 2 && element && !removed; ++s) {
                Krx3DPoint point;
                CouplingPoint(element.Get(), s, point);
                const double t = CouplingChordalOn(references[s], point);
                // A point placed exactly at the gap may measure slightly under it: 0.0009999999995
                // is kept, while 0.0005 is removed. Failing on one side removes the whole element.
                if (t < kCouplingGap - kCouplingRounding || t > 1.0 - kCouplingGap + kCouplingRounding) {
                    array->RemoveElementAt(i, true, false);
                    removed = true;
                } else {
                    CouplingSetChordal(element.Get(), s, t);
                }
            }
            if (!removed) {
                ++i;
            }
        }
        list->PublishModify();
        return;
    }
    if (side != 0 && side != 1) {
        return;
    }
    HevKrRefPtr<HevKrParList> element = CouplingElement(array, index);
    if (!element) {
        return;
    }
    const int other = 1 - side;
    double low[2];
    double high[2];
    // Taken from the stored parameters before anything is changed, so the limits are the
    // neighbours at the old position and a dragged point cannot jump over one of them.
    CouplingInterval(array, index, 0, low[0], high[0]);
    CouplingInterval(array, index, 1, low[1], high[1]);
    // The point slides along its chain inside its interval.
    Krx3DPoint point;
    CouplingPoint(element.Get(), side, point);
    double t = CouplingChordalOn(references[side], point);
    if (t > low[side] && t < high[side]) {
        element->SetBool(HevKrWString(side == 0 ? u"OnVertex1" : u"OnVertex2"), false);
        CouplingSetChordal(element.Get(), side, t);
    } else {
        // Outside the interval the stored parameter is restored, and the point is put back to it
        // below.
        t = CouplingChordal(element.Get(), side);
    }
    Krx3DVector tangent(0.0, 0.0, 0.0);
    // Evaluating at the accepted parameter brings the point exactly onto the chain and supplies
    // the tangent that modes 2 and 3 need.
    PointAtRelativeChainParameter(references[side], t, point, &tangent);
    CouplingSetPoint(element.Get(), side, point);
    // The partner point by the mode.
    bool found = false;
    Krx3DPoint partner;
    const auto* otherChain = dynamic_cast<const HevKrTopBody*>(references[other].Get());
    if (mode == 1 && otherChain != nullptr) {
        found = otherChain->ClosestPoint(point, &partner, nullptr, 0.0) >= 0.0;
    } else if (mode == 2 && tangent.Length() > 0.0) {
        const KrxMatPlane plane(point, tangent);
        found = ChainPlaneIntersection(m_topOperator.Get(), references[other], &plane, partner);
    } else if (mode == 3) {
        HevKrRefPtr<HevKrTopObject> base = InputObject(other == 0 ? u"Support1Input" : u"Support2Input");
        // A side without a support falls back on its edge input, which helps only if that is
        // itself a surface: the kind test below lets nothing else through.
        if (!base) {
            base = InputObject(other == 0 ? u"Edge1Input" : u"Edge2Input");
        }
        const auto* baseBody = dynamic_cast<const HevKrTopBody*>(base.Get());
        HevKrRefPtr<HevKrTopFace> face;
        std::pair<double, double> uv(0.0, 0.0);
        if (baseBody != nullptr && baseBody->GetDimensionKind() == 2 && baseBody->ClosestFace(point, face, &uv) >= 0.0 &&
            face) {
            Krx3DPoint at;
            Krx3DVector du;
            Krx3DVector dv;
            Krx3DVector normal;
            face->EvaluateFirstTo(uv.first, uv.second, at, du, dv);
            face->EvaluatePointAndNormal(uv.first, uv.second, at, normal);
            // The face direction nearer the tangent as a line.
            auto lineAngle = [&](const Krx3DVector& d) {
                const double lengths = d.Length() * tangent.Length();
                // The absolute value makes opposite directions equal. For a tangent (-3, 1, 0), a
                // direction (1, 0, 0) gives about 0.95 and (0, 1, 0) about 0.32, so the first is
                // chosen. A zero length gives 0 and avoids the division.
                return lengths > 0.0 ? std::fabs(d.Dot(tangent)) / lengths : 0.0;
            };
            const Krx3DVector& along = lineAngle(du) >= lineAngle(dv) ? du : dv;
            // Directions that are parallel or zero span no plane, and the partner then stays where
            // it was.
            if (along.Cross(normal).Length() > 0.0) {
                const KrxMatPlane plane(point, along, normal);
                found = ChainPlaneIntersection(m_topOperator.Get(), references[other], &plane, partner);
            }
        }
    }
    if (found) {
        const double tp = CouplingChordalOn(references[other], partner);
        // The partner must fall strictly between its own neighbours; otherwise it keeps its point
        // and parameter while the slid point keeps its new place.
        if (tp > low[other] && tp < high[other]) {
            CouplingSetPoint(element.Get(), other, partner);
            CouplingSetChordal(element.Get(), other, tp);
        }
    }
    list->PublishModify();
}

double RynBlendOperator::GetChainParameter(int side, const Krx3DPoint& point, int& sign) {
    // Set before the chain is tested, so it is valid even when -1 is returned. Side 1 is the
    // reference direction; side 2 gets the product of both signs, so 1 and -1 give -1 and equal
    // signs give 1.
    sign = side == 0 ? 1 : m_couplingSign1 * m_couplingSign2;
    const HevKrRefPtr<HevKrTopObject>& chain = side == 0 ? m_edgeChain1 : m_edgeChain2;
    if (!chain) {
        // Outside the range 0 to 1 of real parameters, so it cannot be mistaken for a place on the
        // chain.
        return -1.0;
    }
    return CouplingChordalOn(chain, point);
}

void RynBlendOperator::EvaluateChain(int side, double parameter, Krx3DPoint& point) {
    // Works on the full edge chain, as GetChainParameter does, so parameters pass between the two
    // without conversion. Parameters of the coupling elements belong to the reference chains
    // instead.
    PointAtRelativeChainParameter(side == 0 ? m_edgeChain1 : m_edgeChain2, parameter, point);
}

bool RynBlendOperator::GetPartnerPointNormal(int side, double parameter, Krx3DPoint& point) {
    const HevKrRefPtr<HevKrTopObject>& chain = side == 0 ? m_edgeChain1 : m_edgeChain2;
    const HevKrRefPtr<HevKrTopObject>& other = side == 0 ? m_edgeChain2 : m_edgeChain1;
    if (!chain || !other) {
        return false;
    }
    Krx3DPoint at = point;
    Krx3DVector tangent(0.0, 0.0, 0.0);
    PointAtRelativeChainParameter(chain, parameter, at, &tangent);
    // Without a tangent no plane can be set up, and the point is left untouched.
    if (!(tangent.Length() > 0.0)) {
        return false;
    }
    const KrxMatPlane plane(at, tangent);
    return ChainPlaneIntersection(m_topOperator.Get(), other, &plane, point);
}

bool RynBlendOperator::GetPartnerPointInPlane(int side, double parameter, const Krx3DVector& direction,
                                              Krx3DPoint& point) {
    const HevKrRefPtr<HevKrTopObject>& chain = side == 0 ? m_edgeChain1 : m_edgeChain2;
    const HevKrRefPtr<HevKrTopObject>& other = side == 0 ? m_edgeChain2 : m_edgeChain1;
    if (!chain || !other) {
        return false;
    }
    Krx3DPoint at = point;
    Krx3DVector tangent(0.0, 0.0, 0.0);
    PointAtRelativeChainParameter(chain, parameter, at, &tangent);
    // This second direction is square to both the given one and the tangent, so the plane contains
    // the given direction and otherwise crosses the chain as squarely as it can. With direction
    // (0, 0, 1) and tangent (1, 0, 0) it is (0, 1, 0).
    const Krx3DVector second = direction.Cross(tangent);
    // A zero direction, a zero tangent or the two running parallel leaves no plane, and the point
    // is not changed.
    if (!(direction.Length() > 0.0) || !(second.Length() > 0.0)) {
        return false;
    }
    const KrxMatPlane plane(at, direction, second);
    return ChainPlaneIntersection(m_topOperator.Get(), other, &plane, point);
}

// The split, trim and iso-curve tools of the control-point modelling
// operator (actions 25, 26 and 36). A split tool sits on the surface of a
// face slot; its position is projected onto that surface and the surface is
// cut along the iso-curve through the foot point: into two datums or two
// faces of one body (25), down to one side (26), or not at all while the
// iso-curve becomes a new curve datum (36).
#include "features/surface/RynModelingCmdOperator.h"
#include "features/surface/RynModelingCmdOperatorTools.h"

#include "framework/HevKrParList.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/profile/HevKrTopTrimOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>
#include <vector>

namespace {

// A face whose trims all run along its surface's domain within this is cut
// as its surface alone.
constexpr double kSplitUntrimmedTolerance = 0.001;
// The projection searches this fraction of the domain's width beyond each
// end, so that a point just off the boundary still finds its foot.
constexpr double kSplitSearchMargin = 0.01;
// Both tolerances of the join of the two parts into one body.
constexpr double kSplitJoinTolerance = 1.0;

bool SplitFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

void RynModelingCmdOperator::RunSplit(int operatorType) {
    HevKrParArray* found = FindArray(u"SplitToolArray");
    if (found == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParArray> tools(found);
    bool join = false;
    int element = -1;
    if (operatorType == 36) {
        element = FindPressedElement(tools.Get(), HevKrWString(u"SplitCreateCurve"));
    } else {
        element = FindPressedElement(tools.Get(), HevKrWString(u"SplitAction"));
        if (element < 0) {
            element = FindPressedElement(tools.Get(), HevKrWString(u"SplitAssemble"));
            join = element >= 0;
        }
    }
    if (element >= 0) {
        tools->ClearModified();
        tools->ClearChanged();
    }
    const int d = element >= 0 && element < static_cast<int>(m_surfaceElementSlots.size())
                      ? m_surfaceElementSlots[element]
                      : -1;
    if (d < 0 || d >= GetFaceSlotCount() || !m_surfaces[d]) {
        return;
    }
    const HevKrRefPtr<KrxNurbsDiPar> surface = m_surfaces[d];
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(m_faces[d].Get());
    if (!factory) {
        return;
    }
    HevKrRefPtr<HevKrConfig> config = OperatorConfig();

    // Everything below ends with the tools consumed.
    struct Consume {
        HevKrParArray* array;
        ~Consume() { array->RemoveElements(true, false); }
    } consume{tools.Get()};

    HevKrRefPtr<HevKrParList> entry;
    tools->GetElement(element, entry);
    HevKrParList* tool = RynModelingToolListOf(entry, u"SplitTool");
    if (tool == nullptr) {
        return;
    }
    const int k = tool->GetInt(HevKrWString(u"SplitUVDirection")) == 1 ? 1 : 0;
    HevKrRefPtr<HevKrParBase> positionPar;
    tool->FindChild(HevKrWString(u"SplitPosition"), positionPar);
    HevKrRefPtr<HevKrParValue> position(dynamic_cast<HevKrParValue*>(positionPar.Get()));
    if (!position) {
        return;
    }
    // The position is a frame: its origin is the point the tool stands on.
    Krx3DPoint point;
    HevKrParValueAccess(position).GetPlane().GetOrigin(point);
    if (!SplitFinite(point)) {
        return;
    }

    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    surface->GetDomain(umin, umax, vmin, vmax);
    // The search beyond the domain switches the surface's extrapolation on:
    // the slot's surface is shared, so a copy is searched.
    KrxNurbsDiPar searched(*surface);
    KrxNormalProjOnSurf projector(&searched);
    const double wu = umax - umin, wv = vmax - vmin;
    projector.SetSearchBounds(umin - kSplitSearchMargin * wu, umax + kSplitSearchMargin * wu,
                              vmin - kSplitSearchMargin * wv, vmax + kSplitSearchMargin * wv);
    double uv[2] = {0.0, 0.0};
    if (!projector.ProjectPoint(point, uv)) {
        return;
    }
    const double t = uv[k];
    // A foot in the margin beyond the domain belongs to no iso-curve of the
    // surface: a position outside the surface cuts nothing.
    const double low = k == 0 ? umin : vmin;
    const double high = k == 0 ? umax : vmax;
    if (!(t >= low && t <= high)) {
        return;
    }

    const HevKrRefPtr<KrxCurve> cut(HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(t, k == 0)));
    if (!cut) {
        return;
    }
    HevKrRefPtr<HevKrTopBody> curveBody = factory->CreateBodyFromCurve(config.Get(), cut, false);
    if (!curveBody) {
        return;
    }
    if (operatorType == 36) {
        AddCreatedDatum(HevKrRefPtr<HevKrTopObject>(curveBody));
        return;
    }

    auto* body = dynamic_cast<HevKrTopBody*>(m_faces[d].Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body != nullptr) {
        body->GetFaces(faces);
    }
    HevKrRefPtr<HevKrTopObject> other;
    if (!faces.empty() && faces.front()->IsUntrimmed(true, kSplitUntrimmedTolerance)) {
        // The slot's surface may be shared (baseline, net): the cut works on
        // a copy.
        auto kept = HevKrMakeRef<KrxNurbsDiPar>(*surface);
        KrxNurbsDiPar* rest = nullptr;
        kept->Split(t, false, k, &rest);
        const HevKrRefPtr<KrxNurbsDiPar> restHeld = HevKrRefPtr<KrxNurbsDiPar>::Adopt(rest);
        m_faces[d] = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromSurface(config.Get(), kept, 1));
        m_surfaces[d] = kept;
        if (restHeld) {
            other = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromSurfaceIfAny(config.Get(), restHeld.Get(), 1));
        }
    } else {
        HevKrTopTrimParameter record;
        record.m_body = m_faces[d];
        record.m_trimmingObject = HevKrRefPtr<HevKrTopObject>(curveBody);
        record.m_projectCurve = 0;
        record.m_reapproximation = 0;
        record.m_side = operatorType == 25 ? 0 : 1;
        auto trimmer = HevKrMakeRef<HevKrTopTrimOperator>();
        if (trimmer->Execute(record) == HevKrTopTrimOperator::kSucceeded && record.m_firstResult) {
            std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
            if (auto* first = dynamic_cast<HevKrTopBody*>(record.m_firstResult.Get())) {
                first->GetSurfaces(surfaces);
            }
            m_faces[d] = record.m_firstResult;
            if (!surfaces.empty()) {
                m_surfaces[d] = surfaces.front();
            }
            other = record.m_secondResult;
        }
    }
    UpdateControlNet(d);
    if (operatorType != 25 || !other) {
        return;
    }

    int datum = -1;
    for (int i = 0; i < GetDatumCount(); ++i) {
        if (m_firstSlot[i] <= d && d <= m_lastSlot[i]) {
            datum = i;
            break;
        }
    }
    if (datum >= 0 && m_firstSlot[datum] != m_lastSlot[datum]) {
        // One more face of a datum of several faces: it joins the others
        // when the datum is written back. It goes right after the datum's
        // last slot, so that the datum's slots stay one run even when other
        // datums follow it.
        InsertFaceSlot(datum, other);
        m_inputChanged = true;
        return;
    }
    if (join) {
        std::vector<HevKrRefPtr<HevKrTopObject>> pieces = {m_faces[d], other};
        auto assembler = HevKrMakeRef<HevKrTopAssembleOperator>(pieces, GetJournal().Get());
        assembler->SetTolerances(kSplitJoinTolerance, kSplitJoinTolerance);
        if (assembler->Execute()) {
            HevKrRefPtr<HevKrTopObject> joined;
            int count = 0;
            int status = 0;
            assembler->GetResultInfo(joined, count, &status);
            if (joined && status == 1) {
                m_faces[d] = joined;
                m_inputChanged = true;
                return;
            }
        }
    }
    AddCreatedDatum(other);
}

void RynModelingCmdOperator::InsertFaceSlot(int datum, const HevKrRefPtr<HevKrTopObject>& body) {
    if (datum < 0 || datum >= GetDatumCount()) {
        return;
    }
    const int at = m_lastSlot[datum] + 1;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (auto* top = dynamic_cast<HevKrTopBody*>(body.Get())) {
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        top->GetSurfaces(surfaces);
        if (!surfaces.empty()) {
            surface = surfaces.front();
        }
    }
    m_faces.insert(m_faces.begin() + at, body);
    m_surfaces.insert(m_surfaces.begin() + at, surface);
    m_curves.insert(m_curves.begin() + at, HevKrRefPtr<KrxCurve>());
    if (at <= static_cast<int>(m_active.size())) {
        m_active.insert(m_active.begin() + at, 1);
    }
    // A baseline that reaches past the new slot keeps its pairing with the
    // slots; the new face is its own baseline.
    if (at < GetBaselineCount()) {
        m_baselineFaces.insert(m_baselineFaces.begin() + at, body);
        m_baselineSurfaces.insert(m_baselineSurfaces.begin() + at, surface);
    }
    ++m_lastSlot[datum];
    if (datum < static_cast<int>(m_datumSlotCounts.size())) {
        ++m_datumSlotCounts[datum];
    }
    for (int i = datum + 1; i < GetDatumCount(); ++i) {
        ++m_firstSlot[i];
        ++m_lastSlot[i];
    }
    auto shift = [at](std::vector<int>& slots) {
        for (int& s : slots) {
            if (s >= at) ++s;
        }
    };
    shift(m_surfaceElementSlots);
    shift(m_curveElementSlots);
    shift(m_matchedSlot);
    shift(m_referenceSlot);
    if (m_editedSlot >= at) ++m_editedSlot;
    if (m_previousSlot >= at) ++m_previousSlot;
}

int RynModelingCmdOperator::FindPressedElement(HevKrParArray* array, const HevKrWString& child) {
    if (array == nullptr) {
        return -1;
    }
    for (int i = 0; i < array->GetCount(); ++i) {
        if (array->IsParameterChanged(child, i)) {
            return i;
        }
    }
    return -1;
}

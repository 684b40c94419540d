// Shared pieces of the adapter tests: plane and line bodies, and subclasses
// that open the operator's and the element's state to the tests.
#pragma once

#include <string>
#include <vector>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include "FlangeLawsTestSupport.h"
#include "kernel/curves/KrxWire.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "operators/flange/HevKrTopAdapterElement.h"
#include "operators/flange/HevKrTopAdapterOperator.h"
#include "topology/HevKrTopBody.h"

namespace AdapterTestSupport {

using FlangeLawsTestSupport::CurveBody;
using FlangeLawsTestSupport::Line;
using FlangeLawsTestSupport::PlanePatch;
using FlangeLawsTestSupport::SurfaceBody;

using ObjectRef = HevKrRefPtr<HevKrTopObject>;
using ObjectList = std::vector<ObjectRef>;

// The operator with its run state open to the test.
class OpenAdapterOperator : public HevKrTopAdapterOperator {
public:
    explicit OpenAdapterOperator(HevKrConfig* config) : HevKrTopAdapterOperator(config) {}
    using HevKrTopAdapterOperator::CornerSplitter;
    using HevKrTopAdapterOperator::SplitWireIntoFourSidesWith;
    // The non-const accessors hand out the member itself, so a test can put the operator in a
    // given state without going through the setters. Filling Elements() directly, for example,
    // lets FindElement be queried with neither SetElements nor Initialize called.
    ObjectList& Boundaries() { return m_boundaries; }
    ElementList& Elements() { return m_elements; }
    ObjectRef& Result() { return m_result; }
    int& FillStatus() { return m_fillStatus; }
    int BoundaryCount() const { return m_boundaryCount; }
    double AssembleTolerance() const { return m_assembleTolerance; }
    double ApproxTolerance() const { return m_approxTolerance; }
    double TangentTolerance() const { return m_tangentTolerance; }
    double SnappingTolerance() const { return m_snappingTolerance; }
    double PositionTolerance() const { return m_positionTolerance; }
    double CenterOffset() const { return m_centerOffset; }
    // The three journal accessors return borrowed pointers that add no reference, so a test can
    // still count exactly the references the operator holds.
    HevKrJournal* Journal() const { return m_journal.Get(); }
    HevKrJournal* InputJournal() const { return m_inputJournal.Get(); }
    HevKrJournal* SecondJournal() const { return m_secondJournal.Get(); }
    const std::vector<int>& SupportContinuities() const { return m_supportContinuities; }
    // This is the live list, not a copy: a value written here stays until the operator resets it,
    // and passing its address to GetResult makes source and destination the same vector.
    std::vector<int>& ElementTrimStates() { return m_elementTrimStates; }
    std::vector<int>& SupportTrimStates() { return m_supportTrimStates; }
};

// The element with its cut and relimit fields open to the test.
class OpenAdapterElement : public HevKrTopAdapterElement {
public:
    explicit OpenAdapterElement(HevKrConfig* config) : HevKrTopAdapterElement(config) {}
    int& CutFaceIndex() { return m_cutFaceIndex; }
    ObjectRef& CutFace() { return m_cutFace; }
    int PlaneMode() const { return m_planeMode; }
    const KrxMatPlane& Plane() const { return m_cuttingPlane; }
    const Krx3DPoint& StartCorner() const { return m_startCorner; }
    const Krx3DPoint& EndCorner() const { return m_endCorner; }
    void SetDimensionKind(int kind) { m_dimensionKind = kind; }
};

inline HevKrRefPtr<HevKrConfig> Config() { return HevKrMakeRef<HevKrConfig>(1, 1); }

// The temporary reference from Config() lives until the end of the full expression, so the raw
// pointer stays valid throughout construction. Each call makes a new config, so no two operators
// share one.
inline HevKrRefPtr<OpenAdapterOperator> MakeOperator() { return HevKrMakeRef<OpenAdapterOperator>(Config().Get()); }

inline HevKrRefPtr<OpenAdapterElement> MakeElement() { return HevKrMakeRef<OpenAdapterElement>(Config().Get()); }

// A plane face body over origin + [0, 1] du + [0, 1] dv.
inline ObjectRef PlaneBody(const Krx3DPoint& origin, const Krx3DVector& du, const Krx3DVector& dv) {
    // du and dv are whole edge vectors, not unit directions: origin (2, 2, 5) with du (6, 0, 0)
    // and dv (0, 6, 0) covers x and y from 2 to 8 at z = 5.
    return ObjectRef(SurfaceBody(PlanePatch(origin, du, dv)).Get());
}

inline ObjectRef LineBody(const Krx3DPoint& a, const Krx3DPoint& b) { return ObjectRef(CurveBody(Line(a, b)).Get()); }

// One curve body holding the lines through the points as one chain.
inline ObjectRef PolylineBody(const std::vector<Krx3DPoint>& points) {
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    // Writing the bound as i + 1 keeps an empty list from wrapping the unsigned size. N points
    // give N - 1 lines, and the chain closes only if the first point is repeated at the end: five
    // points make the four sides of a rectangle.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        curves.emplace_back(Line(points[i], points[i + 1]).Get());
    }
    auto wire = HevKrMakeRef<KrxWire>(curves);
    return ObjectRef(GetBoundTopFactory(nullptr)->CreateBodyFromWire(nullptr, wire, true, 0.001, 0.001).Get());
}

// The body as an OpenCASCADE shape, for the peer's checks (null without a
// brep).
inline TopoDS_Shape PeerShape(const ObjectRef& object) {
    TopoDS_Shape shape;
    const ON_Brep* brep = OperatorTest::BrepOf(object.Get());
    if (brep != nullptr) {
        // The text in why is dropped, so callers judge the conversion by the returned shape alone.
        std::string why;
        zh::ToShape(*brep, 1e-6, shape, nullptr, &why);
    }
    return shape;
}

inline bool PeerValid(const ObjectRef& object) {
    const TopoDS_Shape shape = PeerShape(object);
    // The null test comes first so that the analyzer runs only on an existing shape; a body
    // without a brep therefore counts as invalid.
    return !shape.IsNull() && BRepCheck_Analyzer(shape).IsValid();
}

inline double PeerArea(const ObjectRef& object) {
    const TopoDS_Shape shape = PeerShape(object);
    // A negative value cannot be mistaken for a real area, not even that of an empty shape, which
    // would be 0.
    if (shape.IsNull()) return -1.0;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    // Surface properties are computed with unit density, so the mass is the total face area: about
    // 400 for a 20 by 20 plane.
    return props.Mass();
}

}  // namespace AdapterTestSupport

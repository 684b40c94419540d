// Picking along the view ray: what lies under a screen point of the active
// view (an object, one of its faces, edges, edge sides or curve segments,
// a point on it), decided along the line through the view's frustum with
// a pick radius in pixels turned into a world tolerance at each candidate.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

#include "platform/host/base/opennurbs_component_index.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_point.h"

class CRhinoObject;
class HevKrAnalysisDefinition;
class HevKrFeatureInfo;
class Krx3DLine;
class Krx3DPoint;
class ON_Brep;

class HevKrPickRequest {
public:
    // What to pick (the keys that choose a kind during a selection).
    enum Kind {
        kObject = 1,
        kPlanePoint = 2,
        kPoint = 3,
        kCurve = 4,
        kSegment = 5,
        kSurface = 6,
        kPatch = 7,
        kEdge = 8,
        kMesh = 9,
        kAnalysisCurve = 11,
        kSurfaceCorner = 12,
        kCurveEnd = 13,
        kControlPoint = 14,
        kSubD = 15
    };

    HevKrPickRequest() = default;
    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    // Screen coordinates; -1 for either stands for the cursor.
    void SetScreenPoint(int x, int y) {
        m_x = x;
        m_y = y;
    }
    int GetScreenX() const { return m_x; }
    int GetScreenY() const { return m_y; }
    // Only values above 0 are taken.
    void SetRadius(int radius) {
        if (radius > 0) {
            m_radius = radius;
        }
    }
    int GetRadius() const { return m_radius; }
    // Three times the radius for edges, surface corners and curve ends.
    int EffectiveRadius() const;
    ON_COMPONENT_INDEX GetComponentIndex() const { return m_component; }
    void SetComponentIndex(const ON_COMPONENT_INDEX& ci) { m_component = ci; }

private:
    int m_kind = kObject;
    int m_x = -1;
    int m_y = -1;
    int m_radius = 10;
    ON_COMPONENT_INDEX m_component;
};

// One candidate of an edge pick.
struct Selected_Edge_Info {
    int objectIndex = -1;
    int faceHit = 0;
    ON_3dPoint point;
    double distance = 1e59;
    ON_COMPONENT_INDEX component;
};

// The pick line at the request's screen point in the active view, from the
// far to the near clipping plane; false without an active view or for a
// degenerate view.
bool HevKrPickLine(const HevKrPickRequest& request, ON_Line& line);
// The radius in world units at the point (0 without an active view).
double HevKrPickTolerance(const HevKrPickRequest& request, const ON_3dPoint& point);
// The object-type mask of a kind under the display filter (0: every type).
unsigned int HevKrPickObjectFilter(int kind);
// Whether the display counts as shaded for the edge choice.
bool HevKrPickDisplayIsShaded();
// The edge pick on one B-rep; false when no edge lies within the tolerance.
bool HevKrPickEdge(const HevKrPickRequest& request, const ON_Line& line, const ON_Brep& brep,
                   ON_COMPONENT_INDEX& component, ON_3dPoint& point, double& distance, bool& faceHit);
// The choice among edge candidates; -1 for none.
int HevKrChooseEdge(const std::vector<Selected_Edge_Info>& candidates, const ON_Line& line, bool shaded);
// The front-most face hit of the line on the B-rep (within the trims, 0.01),
// its face index and line parameter; false without a hit.
bool HevKrPickFaceHit(const ON_Line& line, const ON_Brep& brep, ON_3dPoint& point, int& face, double& parameter);

// The object under the request's point (none: null); the point and the
// request's component are set. Only objects of serial numbers below the
// limit (0: no limit) are candidates.
const CRhinoObject* PickObject(HevKrPickRequest& request, ON_3dPoint& point, unsigned int serialLimit = 0);
// A point on what lies under the request's point; for plane points also the
// index of the construction plane it lies on (-1 none).
bool PickPoint(HevKrPickRequest& request, ON_3dPoint& point, int* planeIndex = nullptr);
// The smallest distance between the object and the pick line (1e59 when
// there is none).
double DistanceToCursorRay(const HevKrPickRequest& request, const CRhinoObject* object);

// The object the user points at on the screen point (negative coordinates:
// the cursor), for double-click editing and the context menu: the object
// selected in the host, or what the curve, edge-side and object picks find
// there, as a new reference to the whole object; null when nothing is there.
// The point is the picked point on it, the line the pick line through the
// screen point.
HevKrRefPtr<HevKrFeatureInfo> PickFeatureInfoAt(int x, int y, Krx3DPoint& point, Krx3DLine& line);
// The analysis of the analysis manager whose result curve (or comb) passes
// under the screen point within the pick radius; null when none does.
HevKrAnalysisDefinition* PickAnalysisAt(int x, int y);

// What the fillet dialog asks of the fillet operator before any build: the
// preparation of the topology operator from the selection with the tool
// placements, and the restriction to one fillet domain.
#include <cmath>
#include <cstdio>
#include <memory>

#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrTimer.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

namespace {

// Once a preparation has found "TimeMeasurement" on, every later one of the
// process prints its timing lines.
bool g_timingOn = false;

// A null timer is the off switch, so callers print unconditionally and need no test of their own.
// The format must take exactly one double. The flush brings the line out before the next step
// starts, so the last line printed shows how far a preparation got.
void PrintTiming(const std::unique_ptr<HevKrTimer>& timer, const char* format) {
    if (timer) {
        HevKrFprintfC(stdout, format, timer->GetElapsedSeconds());
        std::fflush(stdout);
    }
}

// Gives two answers. The flag tells whether the body consists of exactly one non-null surface, and
// the return value whether that surface has two knots in each direction, which leaves one interval
// per direction. A single surface with three knots in u sets the flag but returns false. An empty
// reference or an object that is no body gives false for both.
bool IsSingleSpan(const HevKrRefPtr<HevKrTopObject>& object, bool& oneSurface) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    oneSurface = false;
    if (body == nullptr) {
        return false;
    }
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    if (surfaces.size() != 1 || !surfaces.front()) {
        return false;
    }
    oneSurface = true;
    return surfaces.front()->GetKnotVectorU().GetNumberOfKnots() == 2 &&
           surfaces.front()->GetKnotVectorV().GetNumberOfKnots() == 2;
}

// Distance of the point to the body with the foot and the direction there;
// -1 without a body.
double Distance(const HevKrRefPtr<HevKrTopObject>& object, const Krx3DPoint& point, Krx3DPoint* foot,
                Krx3DVector* direction) {
    // The cast of a null pointer is null as well, so an empty reference and an object of another
    // kind both end in -1. The side test in CreateDefaults relies on that negative value to
    // recognise a missing support.
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    if (body == nullptr) {
        return -1.0;
    }
    return body->ClosestPoint(point, foot, direction, 0.0);
}

}  // namespace

// Sets the topology operator up from the selection, settles the orientations, fetches a preview
// and derives tool placements from it. Both orientations are in-out values. The tools are appended
// to the vector as it comes in, not written over it. The spine is taken by value because an
// implicit one can replace it further down. The order matters: the supports go in before the
// orientations are computed, and the orientations are needed before the placements are built.
void RynFilletOperator220::CreateDefaults(HevKrRefPtr<HevKrTopObject>& result,
                                          const HevKrRefPtr<HevKrTopObject>& support1,
                                          const HevKrRefPtr<HevKrTopObject>& support2,
                                          const HevKrRefPtr<HevKrTopObject>& holdCurve1,
                                          const HevKrRefPtr<HevKrTopObject>& holdCurve2,
                                          HevKrRefPtr<HevKrTopObject> spine, bool skipSpineChecks, bool variable,
                                          bool inputsChanged, int& orientation1, int& orientation2, double radius1,
                                          double radius2, bool& toolsFlag, std::vector<RynFilletToolData>& tools,
                                          bool& singleSpan, bool clearDisplay, const Krx3DPoint* pick1,
                                          const Krx3DPoint* pick2) {
    result.Reset();
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    auto getInt = [&](const char16_t* name) { return list->GetInt(HevKrWString(name)); };
    auto getBool = [&](const char16_t* name) { return list->GetBool(HevKrWString(name)); };
    auto getDouble = [&](const char16_t* name) { return list->GetDouble(HevKrWString(name)); };
    if (!g_timingOn) {
        g_timingOn = getBool(u"TimeMeasurement");
    }
    std::unique_ptr<HevKrTimer> timer;
    if (g_timingOn) {
        timer = std::make_unique<HevKrTimer>();
    }
    // Both flags are cleared before the try block, so a kernel failure at an early step still
    // leaves them defined for the caller.
    toolsFlag = false;
    singleSpan = false;
    try {
        // 2.
        if (support1 && support2) {
            bool one1 = false;
            bool one2 = false;
            const bool span1 = IsSingleSpan(support1, one1);
            const bool span2 = IsSingleSpan(support2, one2);
            // Both supports must be single surfaces before their spans are compared. With one face
            // on the first support and two on the second, the flag keeps the false set above.
            if (one1 && one2) {
                singleSpan = span1 && span2;
            }
        }
        // 3.
        if (clearDisplay) {
            if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) {
                display->Clear(true, false);
                display->NotifyModified();
            }
        }
        // 4. The pick point the support tools are placed from.
        Krx3DPoint pick;
        bool havePick = false;
        HevKrRefPtr<HevKrTopObject> pointOnSupport = InputObject(u"PointOnSupport");
        // The sources of the pick point are ranked: a body in PointOnSupport wins over the pick
        // handed in by the caller, and the stored first pick position read below overrides both.
        if (auto* body = dynamic_cast<HevKrTopBody*>(pointOnSupport.Get())) {
            Krx3DVector unused;
            body->GetMidPoint(pick, unused);
            havePick = true;
        } else if (pick1 != nullptr) {
            pick = *pick1;
            havePick = true;
        }
        if (getBool(u"FirstPickPositionSet")) {
            HevKrRefPtr<HevKrParValue> value;
            list->FindValue(HevKrWString(u"FilletFirstPickPosition"), value);
            // The stored value counts only with at least three numbers. A shorter one is ignored,
            // and the pick found before stays in force.
            if (value && value->GetDoubles().size() >= 3) {
                const std::vector<double>& at = value->GetDoubles();
                pick = Krx3DPoint(at[0], at[1], at[2]);
                havePick = true;
            }
        }
        // 5., 6.
        const bool crossed = holdCurve2 && !holdCurve1 && !support2;
        HevKrTopFilletOperator* top = m_topOperator.Get();
        if (top != nullptr) {
            // A zero orientation is still to be determined. The cached support data and earlier
            // results are dropped first, so that the orientations and the preview are not taken
            // from a previous selection.
            if (orientation1 == 0 || orientation2 == 0) {
                ResetTopCaches();
            }
            top->SetSharpEdgeTolerance(getDouble(u"SharpEdgeTolerance"));
            // The preparation works without a journal, so an empty reference replaces whatever an
            // earlier call attached. ComputeDomain attaches a journal of its own for its run.
            top->SetJournal(HevKrRefPtr<HevKrJournal>());
            top->SetCommandKind(getInt(u"FilletCmdType"));
            // With a second hold curve but neither a first one nor a second support, the hold
            // curves change places while the supports stay, so the curve is paired with support1.
            // SetSupports below has to exchange them under the same condition, or the operator
            // would hold two different pairings.
            if (crossed) {
                top->SetSupportSurfaces(getInt(u"Support1CreationMode"), support1, holdCurve2,
                                        getInt(u"Support2CreationMode"), support2, holdCurve1, false,
                                        havePick ? &pick : nullptr);
            } else {
                top->SetSupportSurfaces(getInt(u"Support1CreationMode"), support1, holdCurve1,
                                        getInt(u"Support2CreationMode"), support2, holdCurve2, false,
                                        havePick ? &pick : nullptr);
            }
            top->SetInput(spine);
            PrintTiming(timer, " After SetInput     : %10.5f \n");
        }
        // 7., 8.
        std::vector<double> parameters;
        std::vector<double> values;
        GetRadiusLaw(parameters, values);
        // GetRadiusLaw delivers the start and end radius plus one for each tool. Two values
        // therefore mean that no tool lies between the ends, and three or more make the fillet
        // variable even when the caller did not ask for it.
        const bool isVariable = values.size() >= 3 || variable;
        if (top != nullptr) {
            if (crossed) {
                top->SetSupports(holdCurve2, holdCurve1);
            } else {
                top->SetSupports(holdCurve1, holdCurve2);
            }
        }
        // 9.
        if (!skipSpineChecks && clearDisplay && spine) {
            CheckSpine(values);
        }
        // 10.
        if (orientation1 != -1 && orientation1 != 1) {
            orientation1 = 0;
        }
        if (orientation2 != -1 && orientation2 != 1) {
            orientation2 = 0;
        }
        if (top != nullptr) {
            top->SetDisplayOptions(getBool(u"DisplayNormals") ? 1 : 0, getBool(u"DisplayConflicts") ? 1 : 0);
            if (orientation1 == 0 || orientation2 == 0) {
                top->ComputeOrientations(orientation1, orientation2);
            }
            // 11. The preview.
            top->GetResult(result);
            // Without a preview from the operator, a stored object takes its place: the
            // orientation reference if there is one, otherwise the feature's current result. It
            // passes through TrimResult with the two trim options before it is shown.
            if (!result) {
                HevKrRefPtr<HevKrTopObject> stored = m_orientationReference ? m_orientationReference : GetResult();
                if (stored) {
                    HevKrRefPtr<HevKrTopObject> trimmed;
                    top->TrimResult(trimmed, stored, getBool(u"TrimOption") ? 1 : 0, getBool(u"TrimOption2") ? 1 : 0);
                    result = trimmed;
                }
            }
            PrintTiming(timer, " After CreateFilletFromResult     : %10.5f \n");
        }
        // 12.
        HevKrRefPtr<HevKrTopObject> prepared1 = support1;
        HevKrRefPtr<HevKrTopObject> prepared2 = support2;
        if (top != nullptr) {
            top->GetPreparedSupports(prepared1, prepared2);
        }
        // Command type 1 is the edge fillet, which needs a second support after preparation. The
        // message depends on changed inputs, so repeated calls with the same selection stay
        // silent.
        if (getInt(u"FilletCmdType") == 1 && !prepared2 && inputsChanged) {
            PostErrorMessage("EdgeFilletNotPossible", "ZorFilletDlgWnd", 3);
        }
        // 13. The side the pick point lies on.
        int side = 0;
        if (havePick) {
            const double w = Distance(prepared1, pick, nullptr, nullptr);
            const double x = Distance(prepared2, pick, nullptr, nullptr);
            // With both distances known the nearer support wins, and a tie goes to side 2. If one
            // support is missing, its distance is -1 and fails the 0.001 test, so the other side
            // is chosen only when the pick practically lies on it: 0.0004 and -1 give side 1,
            // while 2.0 and -1 leave 0.
            if (w >= 0.0 && x >= 0.0) {
                side = w < x ? 1 : 2;
            } else if (std::fabs(w) <= 0.001) {
                side = 1;
            } else if (std::fabs(x) <= 0.001) {
                side = 2;
            }
        }
        // 14. One placement per support.
        auto place = [&](const HevKrRefPtr<HevKrTopObject>& support, int ownSide, const Krx3DPoint* ownPick,
                         int orientation) {
            auto* body = dynamic_cast<HevKrTopBody*>(support.Get());
            if (body == nullptr) {
                return;
            }
            RynFilletToolData datum;
            // The common pick serves only the support it was assigned to. The other support uses
            // its own pick if the caller gave one, and otherwise its middle point. Side 0 matches
            // neither support, so without a usable pick both take the second or third way.
            if (side == ownSide) {
                body->ClosestPoint(pick, &datum.point, &datum.direction, 0.0);
            } else if (ownPick != nullptr) {
                body->ClosestPoint(*ownPick, &datum.point, &datum.direction, 0.0);
            } else {
                body->GetMidPoint(datum.point, datum.direction);
            }
            // Only -1 turns the direction round. An orientation that is still 0 keeps the
            // direction the body delivers.
            if (orientation == -1) {
                datum.direction = -datum.direction;
            }
            datum.flag = 1;
            tools.push_back(datum);
        };
        place(prepared1, 1, pick1, orientation1);
        place(prepared2, 2, pick2, orientation2);
        // 15. Four placements along the preview.
        if (result && top != nullptr) {
            RynFilletToolData along[4];
            ComputeDefaultToolPositions(toolsFlag, along);
            PrintTiming(timer, " After CreateDefaultToolPositions     : %10.5f \n");
            // A variable fillet without a spine needs an implicit one, or the law could not be
            // evaluated at its ends. Radii, orientations, law, boundary conditions and continuity
            // are all handed over before CreateImplicitSpine is called.
            if (isVariable && !spine) {
                const double factor = getBool(u"FormMode") ? getDouble(u"FormFactor") : 1.0;
                // The ratio is divided by the form factor, so 1.5 with a factor of 2 becomes 0.75.
                // A factor of zero would divide by zero and yields the fixed 1.5 instead.
                top->SetRadii(radius1, radius2, factor != 0.0 ? getDouble(u"RadiusRatio") / factor : 1.5, 0);
                top->SetOrientationsAndKind(orientation1, orientation2, 2 * (getBool(u"ChordalMode") ? 1 : 0), 0, 0,
                                            0);
                top->SetRadiusLaw(parameters, values);
                top->SetBoundaryConditions(getInt(u"BoundaryMode") >= 0, std::max(0, getInt(u"BoundaryMode")), false,
                                           getInt(u"BoundaryMode2") >= 0, std::max(0, getInt(u"BoundaryMode2")),
                                           false, getDouble(u"FilletDoubleValue2"));
                top->SetContinuity(getInt(u"Continuity"), getInt(u"Continuity2"), 0);
                top->CreateImplicitSpine(inputsChanged);
                spine = top->spineInput;
                PrintTiming(timer, " After CreateImplicitSpine     : %10.5f \n");
            }
            if ((spine || top->spineWire) && !holdCurve1) {
                Krx3DVector direction;
                Krx3DVector tangent;
                double radius = 0.0;
                Krx3DPoint point;
                // Only the points of the start and end placements move onto the law, and the
                // directions stay those of the preview surface. If the evaluation fails, the point
                // taken from the preview is kept.
                if (top->EvaluateRadiusLaw(getDouble(u"StartParameter"), point, direction, tangent, radius)) {
                    along[0].point = point;
                }
                if (top->EvaluateRadiusLaw(getDouble(u"EndParameter"), point, direction, tangent, radius)) {
                    along[1].point = point;
                }
            }
            // The four placements are appended only if the positions could be computed. Starting
            // from an empty vector, one call thus yields at most six entries: two for the
            // supports, then these four.
            if (toolsFlag) {
                for (RynFilletToolData& datum : along) {
                    datum.flag = 1;
                    tools.push_back(datum);
                }
            }
        }
        PrintTiming(timer, " End CreateDefaults     : %10.5f \n");
    } catch (const HevKrException&) {
        // The outputs keep what was computed before the failure.
    }
}

// Repeats the set-up of a build with the current parameters and then narrows the operator to one
// domain. It returns at once without a topology operator or a parameter list.
void RynFilletOperator220::ComputeDomain(int index) {
    HevKrTopFilletOperator* top = m_topOperator.Get();
    HevKrParList* list = GetParameterList();
    if (top == nullptr || list == nullptr) {
        return;
    }
    auto getInt = [&](const char16_t* name) { return list->GetInt(HevKrWString(name)); };
    auto getBool = [&](const char16_t* name) { return list->GetBool(HevKrWString(name)); };
    auto getDouble = [&](const char16_t* name) { return list->GetDouble(HevKrWString(name)); };
    if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) {
        display->Clear(true, false);
    }
    HevKrRefPtr<HevKrTopObject> surface1 = InputObject(u"Surface1");
    HevKrRefPtr<HevKrTopObject> surface2 = InputObject(u"Surface2");
    HevKrRefPtr<HevKrTopObject> hold1 = InputObject(u"HoldCurve1");
    HevKrRefPtr<HevKrTopObject> hold2 = InputObject(u"HoldCurve2");
    HevKrRefPtr<HevKrTopObject> spine = InputObject(u"SpineCurve");
    Krx3DPoint pick;
    bool havePick = false;
    if (auto* body = dynamic_cast<HevKrTopBody*>(InputObject(u"PointOnSupport").Get())) {
        Krx3DVector unused;
        body->GetMidPoint(pick, unused);
        havePick = true;
    }
    // A hold curve on the second side alone exchanges the sides, so that the side with the curve
    // comes first. Supports, hold curves, orientations and continuities must follow the same
    // exchange. The radii do not, because they belong to the start and the end of the law and not
    // to a side.
    const bool swapped = hold2 && !hold1;
    auto journal = HevKrMakeRef<HevKrJournal>();
    top->SetJournal(journal);
    top->SetCommandKind(getInt(u"FilletCmdType"));
    top->SetSharpEdgeTolerance(getDouble(u"SharpEdgeTolerance"));
    const int mode1 = getInt(u"Support1CreationMode");
    const int mode2 = getInt(u"Support2CreationMode");
    const Krx3DPoint* pickPoint = havePick ? &pick : nullptr;
    if (swapped) {
        top->SetSupportSurfaces(mode2, surface2, hold2, mode1, surface1, hold1, true, pickPoint);
    } else {
        top->SetSupportSurfaces(mode1, surface1, hold1, mode2, surface2, hold2, true, pickPoint);
    }
    top->SetInput(spine);
    if (swapped) {
        top->SetSupports(hold2, hold1);
    } else {
        top->SetSupports(hold1, hold2);
    }
    top->SetDisplayOptions(getBool(u"DisplayNormals") ? 1 : 0, getBool(u"DisplayConflicts") ? 1 : 0);
    top->SetChordalType(getInt(u"ChordalType"));
    top->chordalRadius = getDouble(u"ChordalRadius");
    top->SetDomainOptions(getInt(u"DomainIndicator"), getBool(u"InternalBoundaryConditions") ? 1 : 0);
    const double factor = getBool(u"FormMode") ? getDouble(u"FormFactor") : 1.0;
    const int chordalType = getInt(u"ChordalType");
    // The form factor scales the radii except in chordal mode with type 0 or 3. A radius of 5 with
    // a factor of 1.2 becomes 6, but stays 5 in those two cases.
    const bool chordalDirect = getBool(u"ChordalMode") && (chordalType == 0 || chordalType == 3);
    const double r1 = getDouble(u"Radius") * (chordalDirect ? 1.0 : factor);
    const double r2 = getDouble(u"Radius2") * (chordalDirect ? 1.0 : factor);
    std::vector<double> parameters;
    std::vector<double> values;
    GetRadiusLaw(parameters, values);
    const int kind = ComputeTypeCode(hold1 || hold2, getBool(u"ChordalMode"), static_cast<bool>(spine), r1, r2, values);
    const int o1 = getBool(u"OrientSurface1") ? -1 : 1;
    const int o2 = getBool(u"OrientSurface2") ? -1 : 1;
    const int c1 = getInt(u"Continuity");
    const int c2 = getInt(u"Continuity2");
    if (swapped) {
        top->SetOrientationsAndKind(o2, o1, kind, getInt(u"ArcOrientationMode"), getInt(u"OrthogonalMode"),
                                    getInt(u"OrthogonalMatchingMode"));
        top->SetContinuity(c2, c1, getInt(u"ArcMode"));
    } else {
        top->SetOrientationsAndKind(o1, o2, kind, getInt(u"ArcOrientationMode"), getInt(u"OrthogonalMode"),
                                    getInt(u"OrthogonalMatchingMode"));
        top->SetContinuity(c1, c2, getInt(u"ArcMode"));
    }
    top->SetRadii(r1, r2, factor != 0.0 ? getDouble(u"RadiusRatio") / factor : getDouble(u"RadiusRatio"),
                  getInt(u"FilletRadiusLawType"));
    top->SetRadiusLaw(parameters, values);
    // A negative boundary mode means inactive. The mode itself is raised to 0 for the hand-over,
    // so -1 arrives as inactive with mode 0, and 2 as active with mode 2.
    const bool startActive = getInt(u"BoundaryMode") >= 0;
    const int startMode = std::max(0, getInt(u"BoundaryMode"));
    const bool startFree = !getBool(u"GeometricTrim");
    const bool endActive = getInt(u"BoundaryMode2") >= 0;
    const int endMode = std::max(0, getInt(u"BoundaryMode2"));
    const bool endFree = !getBool(u"GeometricTrim2");
    if (swapped) {
        top->SetBoundaryConditions(endActive, endMode, endFree, startActive, startMode, startFree,
                                   getDouble(u"FilletDoubleValue2"));
    } else {
        top->SetBoundaryConditions(startActive, startMode, startFree, endActive, endMode, endFree,
                                   getDouble(u"FilletDoubleValue2"));
    }
    int segmentation = 0;
    bool createBezier = false;
    bool direct = false;
    GetSegmentationSettings(segmentation, createBezier, direct);
    const double segmentTolerance = getDouble(u"SegmentTolerance");
    // The segment tolerance goes in twice. The second time it is capped at 0.1 unless RipMode is
    // set: 0.25 is passed as 0.1, while 0.05 stays as it is.
    top->SetParameters(getInt(u"ApproxOrder"), getInt(u"OrderDefMode"), getDouble(u"ApproxTolerance"),
                       getDouble(u"SmoothingFactor"), getInt(u"Parametrisierung"), segmentTolerance,
                       getDouble(u"NewNormalTolerance"), getDouble(u"InitialAngleTolerance"),
                       getBool(u"ParamterCorrection") ? 1 : 0,
                       getBool(u"RipMode") ? segmentTolerance : std::min(segmentTolerance, 0.1),
                       getInt(u"RipCollMode"), getInt(u"DiscretizationLevel"), segmentation, createBezier ? 1 : 0,
                       direct, getInt(u"CurvatureFittingMode"), getInt(u"GlobalFitting"));
    top->SetTolerances(getDouble(u"AssembleToleranceFactor"), getDouble(u"PositionTolerance"), 0.01,
                       getDouble(u"ApproxCurvatureTolerance"));
    // The domain selection of the topology operator: its domain indicator
    // restricts the next computation to the index-th domain.
    top->domainIndicator = index;
    // The index is selected after SetDomainOptions has handed over the DomainIndicator of the
    // list, so the requested domain is the one set last. The list itself keeps its own value.
    top->ShowFilletDomain(index);
    // The journal was made for this call alone. The empty reference detaches it, so that later
    // steps do not write into it.
    top->SetJournal(HevKrRefPtr<HevKrJournal>());
}

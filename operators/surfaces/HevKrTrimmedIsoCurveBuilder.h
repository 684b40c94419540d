// Curves across a trimmed face, for rebuilding the face as an untrimmed
// surface: the face surface, the sample parameters and the wanted knot
// vectors of both directions go to a short-lived builder whose Build is to
// deliver the curves and the direction they run in. Build needs the image of
// every boundary curve on the face itself, which the curve-on-body query
// never gives in this system, so Build fails for every face and the caller
// takes its failure path.
//
// Next to it the small operations the approximation uses around it: the
// control-point count of one of two knot vectors and the ascending order of
// a list of values.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

class HevKrTopFace;
class HevKrTopObject;
class KrxCurve;
class KrxKnotVector;

// A surface and the normal projector on it.
class HevKrSurfacePointLocator {
public:
    HevKrSurfacePointLocator() = default;
    HevKrSurfacePointLocator(const HevKrSurfacePointLocator&) = delete;
    HevKrSurfacePointLocator& operator=(const HevKrSurfacePointLocator&) = delete;

    // Drops an existing projector; a non-empty surface is held and gets a
    // new normal projector, an empty one leaves the locator empty.
    void SetSurface(KrxNurbsDiPar* surface);
    // Drops the projector and releases the surface.
    void Release();

    KrxNurbsDiPar* GetSurface() const { return m_surface.Get(); }
    KrxNormalProjOnSurf* GetProjector() const { return m_projector.Get(); }

private:
    HevKrRefPtr<KrxNurbsDiPar> m_surface;
    HevKrRefPtr<KrxNormalProjOnSurf> m_projector;
};

class HevKrTrimmedIsoCurveBuilder {
public:
    using CurveList = std::vector<HevKrRefPtr<KrxCurve>>;
    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    // Every pointer is borrowed: the caller keeps the objects alive until it
    // has called Release.
    HevKrTrimmedIsoCurveBuilder(KrxNurbsDiPar* surface, const std::vector<double>* parametersA,
                                const std::vector<double>* parametersB, const KrxKnotVector* knotsA,
                                const KrxKnotVector* knotsB, const ObjectList* referenceList);
    HevKrTrimmedIsoCurveBuilder(const HevKrTrimmedIsoCurveBuilder&) = delete;
    HevKrTrimmedIsoCurveBuilder& operator=(const HevKrTrimmedIsoCurveBuilder&) = delete;

    // The curves across the face and their direction. False when the outer
    // loop yields no edge curve, when no body can be made of the face, or
    // at the first boundary curve without an image on that body; the curves
    // and the direction are then left as they were.
    bool Build(CurveList& curves, bool& direction, HevKrTopFace* face);
    // Drops the locator's projector and surface; safe after any outcome and
    // more than once.
    void Release();

    double GetImageTolerance() const { return m_imageTolerance; }
    const std::vector<double>* GetParametersA() const { return m_parametersA; }
    const std::vector<double>* GetParametersB() const { return m_parametersB; }
    const KrxKnotVector* GetKnotsA() const { return m_knotsA; }
    const KrxKnotVector* GetKnotsB() const { return m_knotsB; }
    KrxNurbsDiPar* GetSurface() const { return m_surface; }
    const ObjectList* GetReferenceList() const { return m_referenceList; }
    const HevKrSurfacePointLocator& GetLocator() const { return m_locator; }

private:
    const std::vector<double>* m_parametersA = nullptr;
    const std::vector<double>* m_parametersB = nullptr;
    const KrxKnotVector* m_knotsA = nullptr;
    const KrxKnotVector* m_knotsB = nullptr;
    KrxNurbsDiPar* m_surface = nullptr;
    const ObjectList* m_referenceList = nullptr;
    double m_imageTolerance = 1.0;
    HevKrSurfacePointLocator m_locator;
};

// The control points of knotsB when second is set, else of knotsA; 0 for a
// missing vector.
int GetControlPointCount(const KrxKnotVector* knotsA, const KrxKnotVector* knotsB, bool second);
// The opposite choice: knotsA when second is set, else knotsB.
int GetOtherControlPointCount(const KrxKnotVector* knotsA, const KrxKnotVector* knotsB, bool second);

// sorted: the values in ascending order (stable); order[i]: the index of the
// first value equal to sorted[i]. False, with both outputs untouched, when a
// sorted value is not found again among the values (a value that is not a
// number).
bool SortedOrder(const std::vector<double>& values, std::vector<int>& order, std::vector<double>& sorted);

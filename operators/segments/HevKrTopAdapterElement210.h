// The adapter element that the adapter really builds: it cuts its fillet
// strip back across the strip between its two relimit points.
//
// The cut lies on one face of the strip's face chain (the one nearest to
// both points, moved once to a neighbour when the points sit at that face's
// far border). On that face the cut is the iso-line through both points, a
// plane section, or a straight line of the face's parameter plane; the face
// is trimmed along it (or split at the iso-line when the trim fails), and
// the kept faces of the chain are joined again into the relimited strip.
#pragma once

#include "operators/flange/HevKrTopAdapterElement.h"

#include "kernel/primitives/Krx3DPoint.h"

class HevKrTopBody;
class KrxNurbsDiPar;

class HevKrTopAdapterElement210 : public HevKrTopAdapterElement {
    HEVKR_DECLARE_CLASS(HevKrTopAdapterElement210, HevKrTopAdapterElement)
public:
    explicit HevKrTopAdapterElement210(HevKrConfig* config);
    ~HevKrTopAdapterElement210() override;

    // Cuts the strip back. cutBody receives a body of the cut curve,
    // stripBody the relimited strip (the trimmed piece alone when it became
    // a triangle at the chain's end); orderOut the order of the cut face's
    // iso-curve at the cut (6 without one); flippedOut (may be null) whether
    // a surface split kept the side opposite to the one asked for. A curve
    // element hands its body out twice. False, nothing handed out, for an
    // element without body or faces, when no face of the chain can be
    // measured from the relimit points, or when the cut face gives no
    // iso-curve at the cut.
    bool Relimit(ObjectRef& cutBody, ObjectRef& stripBody, int& orderOut, bool* flippedOut) override;

    // ---- results of the last relimit
    // The cut face's surface (after a trim or split, the kept part's), the
    // side word (-1 when the cut face's sense matched the kept side, else
    // 1), the running direction of the cut face, the iso flag and the keep
    // flag.
    void GetCutFaceSurface(HevKrRefPtr<KrxNurbsDiPar>& surface, int& side, int& direction, int& iso,
                           int& keep) const;
    // The two ends of the cut, the one nearer to the first relimit point
    // first.
    void GetCutEndPoints(Krx3DPoint& first, Krx3DPoint& second) const;
    const ObjectRef& GetTrimmedPiece() const { return m_trimmedPiece; }
    const ObjectRef& GetRelimitedStrip() const { return m_relimitedFillet; }
    bool IsTriangular() const { return m_triangular; }
    // Whether the built end of the last relimit (cut mode 4) is the face's
    // crossing with the ribbon along the connection curve rather than the
    // connection projected onto the face.
    bool IsBuiltEndCrossed() const { return m_builtEndCrossed; }

protected:
    void ClearCollapsedSide(HevKrRefPtr<HevKrTopBody>& first, HevKrRefPtr<HevKrTopBody>& second) const;

    HevKrRefPtr<KrxNurbsDiPar> m_cutSurface;
    ObjectRef m_trimmedPiece;
    Krx3DPoint m_cutPoint1;
    Krx3DPoint m_cutPoint2;
    bool m_triangular = false;
    bool m_builtEndCrossed = false;
    int m_sideWord = 1;
    int m_directionWord = 1;
};

// Makes the element (the only element class built) and hands it out.
void CreateTopAdapterElement(HevKrRefPtr<HevKrTopAdapterElement>& out, HevKrConfig* config);

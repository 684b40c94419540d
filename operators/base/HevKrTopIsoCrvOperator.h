// Traces one iso-parameter curve of a set of faces through a position: it
// starts on the face nearest the position, takes the iso-curve through the
// foot point in the parameter direction that best matches the given
// direction, and continues it onto neighbouring faces across their common
// boundaries, each face used at most once. The pieces are joined into one
// result body.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

#include <vector>

class HevKrTopFace;

class HevKrTopIsoCrvOperator : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopIsoCrvOperator, HevKrTopOperator)
public:
    // Mode 0 follows the curve across every boundary; mode 1 keeps the
    // piece through the entry point and does not turn back. Empty objects
    // and objects without faces contribute nothing.
    HevKrTopIsoCrvOperator(HevKrJournal* journal, double tolerance,
                           const std::vector<HevKrRefPtr<HevKrTopObject>>& objects, const Krx3DPoint& position,
                           const Krx3DVector& direction, int mode);
    ~HevKrTopIsoCrvOperator() override;

    // False (no result) when no face lies within the tolerance of the
    // position or nothing could be traced.
    bool Execute() override;
    // The joined result; the slot is emptied when there is none.
    void GetResult(HevKrRefPtr<HevKrTopObject>& result) override;

    // 0: the curve runs along u at constant v; 1: along v at constant u.
    // Continuing from a neighbour, a point on exactly one boundary family
    // decides; otherwise the parameter direction closer to `direction`
    // (ties give 1).
    static int ChooseIsoDirection(HevKrTopFace* face, double u, double v, const Krx3DVector& direction,
                                  bool continuing);

    int GetCandidateCount() const { return static_cast<int>(m_candidates.size()); }
    int GetPieceCount() const { return static_cast<int>(m_pieces.size()); }

private:
    struct Found {
        HevKrRefPtr<HevKrTopFace> face;
        double u = 0.0;
        double v = 0.0;
    };
    bool FindNearestFace(const Krx3DPoint& point, Found& found);
    HevKrRefPtr<HevKrTopBody> MakeIsoCurveBody(HevKrTopFace* face, double u, double v, int index) const;
    bool IsDuplicatePiece(const HevKrTopBody* body) const;
    void RecordVertices(const HevKrTopBody* body, const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges);
    bool TraceIsoCurve(const Found& at, const Krx3DVector& direction, int mode, int depth);
    void FollowEnd(const Krx3DPoint& point, const Krx3DVector& tangent, int mode, int depth);

    HevKrRefPtr<HevKrJournal> m_journal;
    double m_tolerance = 0.0;
    std::vector<HevKrRefPtr<HevKrTopBody>> m_candidates;
    Krx3DPoint m_position;
    Krx3DVector m_direction;
    int m_mode = 0;
    HevKrRefPtr<HevKrTopObject> m_result;
    std::vector<HevKrRefPtr<HevKrTopBody>> m_pieces;
};

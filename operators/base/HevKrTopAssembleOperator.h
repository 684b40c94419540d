// Joins a list of topology objects into one: curve pieces into connected
// wires, surface bodies into one joined body. Objects without a body
// implementation are skipped.
//
// Execute answers true only when the pieces were joined (for curves the
// piece count tells into how many wires). Pieces that cannot be joined -
// curves mixed with surfaces, or surfaces the host does not join - still
// give a result: a new body holding copies of all of them side by side,
// with Execute false and the status "combined, not joined" (2) in
// GetResultInfo. The input objects are never changed.
#pragma once

#include <vector>

#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

class HevKrTopAssembleOperatorImpl;
class HevKrTopFactory;

class HevKrTopAssembleOperator : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopAssembleOperator, HevKrTopOperator)

public:
    // The journal may be null (no history recorded). Null entries are
    // skipped; without any object the operator has no implementation.
    HevKrTopAssembleOperator(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects, HevKrJournal* journal);
    ~HevKrTopAssembleOperator() override;

    // The join tolerance (largest gap closed; negative closes every gap) and
    // a finer second tolerance kept for the implementation.
    void SetTolerances(double joinTolerance, double secondTolerance);
    // Asks for the faces' parametrisations to be made to agree before the
    // join (feature inputs of several objects, the join command).
    void SetMergeFaces(bool merge);
    // Asks for surfaces that do not join into one body to be joined where
    // they meet: the combination (status 2) then holds each group of pieces
    // that meets as one joined piece, rather than every piece on its own.
    void SetJoinWhereTheyMeet(bool join);
    // Asks for the gaps of at most the join tolerance between chained
    // curves to be closed (the ends moved to meet halfway, the inputs left
    // as they are) rather than kept inside the wire.
    void SetCloseCurveGaps(bool close);
    // Stored; the run does not depend on it.
    void SetMode(bool mode);
    void SetJournal(HevKrJournal* journal);

    bool Execute() override;

    // The result (wrapped into a new handle on every call; the slot is left
    // as it was when there is none), the piece count and, when asked, the
    // status (1 joined, 2 combined without joining), the flag and the
    // tolerance reported. Without implementation nothing is written.
    void GetResultInfo(HevKrRefPtr<HevKrTopObject>& result, int& count, int* status = nullptr, bool* flag = nullptr,
                       double* tolerance = nullptr) const;
    // The joined result of a successful Execute; after a run that did not
    // join (or before any run) the slot is left as it was, so a combination
    // never passes for a joined body. GetResultInfo hands out either.
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) override;

private:
    HevKrRefPtr<HevKrTopAssembleOperatorImpl> m_impl;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    bool m_joined = false;
};

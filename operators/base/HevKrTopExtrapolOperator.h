// Enlarges the faces of a body beyond their free boundaries: each face's
// surface, restricted to the parameter box of its trims, is extended on every
// side that lies on a naked edge of the body, by a factor of its parameter
// range on that side. Each extended surface becomes a body of its own; the
// joined bodies are the result. A body of curves is chained into one open
// wire whose two ends are extended.
//
// Calling order: CreateTopExtrapolOperator, SetInput, SetFactors, Execute,
// and only when that answered true GetResult.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class KrxNurbsDiPar;
class KrxWire;

class HevKrTopExtrapolOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopExtrapolOperator, HevKrBaseUnknown)

public:
    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    HevKrTopExtrapolOperator();
    ~HevKrTopExtrapolOperator() override;
    HevKrTopExtrapolOperator(const HevKrTopExtrapolOperator&) = delete;
    HevKrTopExtrapolOperator& operator=(const HevKrTopExtrapolOperator&) = delete;

    // Runs the extension, appending to the result list (a second run adds
    // further bodies). False without inputs, for inputs without faces and
    // edges, when joining several inputs fails, without the topology
    // factory, for a closed curve chain, for a single chain curve that is
    // not a NURBS curve, and for a factor that is not a positive number.
    // True in face mode even when no side was free.
    virtual bool Execute();
    // A copy of the result list.
    virtual void GetResults(ObjectList& out) const;
    // The join of the results (tolerance the join tolerance); the handle
    // keeps what it held when the join fails.
    virtual void GetResult(HevKrRefPtr<HevKrTopObject>& out) const;

    // Replaces the input list by a copy.
    void SetInput(const ObjectList& inputs);
    // Note the order: U minimum, V minimum, U maximum, V maximum. With the
    // flag set the four values are factors of the parameter range; without
    // it no side is extended.
    void SetFactors(double minimumU, double minimumV, double maximumU, double maximumV, bool factorsSet, int mode);
    void SetJournal(HevKrJournal* journal);

    // Which side of a face's surface is free: sides 0 (U start), 1 (V
    // start), 2 (V end), 3 (U end); the work object is the body whose naked
    // edges count.
    static bool IsSideFree(const HevKrTopBody& work, const KrxNurbsDiPar& surface, int side, double tolerance);

private:
    friend void CreateTopExtrapolOperator(HevKrRefPtr<HevKrTopExtrapolOperator>& result, HevKrConfig* configuration);

    bool ExtendFaces(const HevKrRefPtr<HevKrTopBody>& work);
    bool ExtendChain(const HevKrRefPtr<KrxWire>& wire);

    HevKrRefPtr<HevKrConfig> m_configuration;
    HevKrRefPtr<HevKrJournal> m_journal;
    double m_minimumU = 0.0;
    double m_maximumU = 0.0;
    double m_minimumV = 0.0;
    double m_maximumV = 0.0;
    bool m_factorsSet = false;
    ObjectList m_inputs;
    ObjectList m_results;
    int m_extensionMode = 1;
    double m_joinTolerance = 0.02;
};

void CreateTopExtrapolOperator(HevKrRefPtr<HevKrTopExtrapolOperator>& result, HevKrConfig* configuration);

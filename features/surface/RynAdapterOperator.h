// The build operator of the adapter feature ("HevKrAdapter"): it closes the
// region where several fillet strips end near their supports. Each fillet
// end and each support is one element of a parameter array; the operator
// hands them to the adapter topology operator, which cuts the fillets back,
// trims the supports, fills the hole and assembles the result, and stores the
// result body, the trim states and the quality figures back in the list.
//
// No command makes an adapter: the operator is made only when a stored
// feature is recreated (RynFeatureCreator) and builds when that feature is
// updated.
#pragma once

#include <vector>

#include "features/surface/RynDatumModelingOperator.h"
#include "framework/HevKrString.h"
#include "operators/flange/HevKrTopAdapterOperator.h"

class HevKrParArray;
class HevKrParFactory;

class RynAdapterOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(RynAdapterOperator, RynDatumModelingOperator)

public:
    using ObjectList = HevKrTopAdapterOperator::ObjectList;
    using ElementList = HevKrTopAdapterOperator::ElementList;

    RynAdapterOperator();
    ~RynAdapterOperator() override;

    // ---- operations of the build operator replaced here ----
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 when the result cell holds a valid body after the build, else 3. A
    // build that cannot run (no fillet element, no journal) answers 3 and
    // leaves the earlier result in the cell.
    int Execute(int mode) override;
    // At least two fillet elements; the supports do not count.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;
    // A new topology operator with the current configuration, given the
    // journals and the tolerances of the list.
    bool CreateTopOperator() override;
    // An adapter of an older configuration needs no conversion.
    bool OnConfigUpgrade(int first) override;
    // Highlights (hides) the fillets and supports with "GlobalTrim" and
    // applies their visibility.
    void ApplyTrim(int option) override;
    // Whether trimming would change the display of the fillets or supports.
    bool PrepareTrim() override;

    // ---- hand-over to the topology operator ----
    // Gives the topology operator the supports (prepared with supportMode
    // above 0), the elements and the approximation, tolerance, four-sided
    // blend and fill settings. True when every element and support
    // resolved, also when there is nothing to do; true without a topology
    // operator or without apply (then nothing changes).
    virtual bool SetupTopOperator(bool apply, int supportMode);
    // The supports again (an unresolved one as an empty reference), the
    // elements and settings untouched. Needs a topology operator.
    virtual void RefreshSupports(int supportMode);
    // The resolved supports with their continuities and one adapter element
    // per resolved fillet element; both flags become 1 once the arrays were
    // walked. True when nothing was missing.
    bool CollectElements(ObjectList& supports, std::vector<int>& continuities, int& supportFlag,
                         ElementList& elements, int& elementFlag);
    // Recomputes the trim parameters of the elements from their bound trim
    // positions or their vertices and hands them to the topology operator;
    // true when at least one element was recomputed. The list keeps its
    // stored values.
    bool RefreshTrimParameters();

    // The topology operator (null before CreateTopOperator).
    HevKrTopAdapterOperator* GetTopAdapterOperator() const { return m_topOperator.Get(); }
    // The second journal handed to the topology operator.
    HevKrJournal* GetAdapterJournal() const { return m_adapterJournal.Get(); }

protected:
    // Makes the topology operator CreateTopOperator configures.
    virtual void MakeTopOperator(HevKrRefPtr<HevKrTopAdapterOperator>& out);

private:
    static void AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list);
    HevKrParArray* FindArray(const char16_t* name) const;
    HevKrFeatureInput* FindListInput(const char16_t* name) const;
    void SetTopTolerances();
    void SetTopFillOptions();
    // Posts the messages of a run with a result.
    void PostRunMessages(int mode, bool trimming, int trimmedSupports, int supportStates, int trimmedFillets,
                         int filletElements, int badPolygons, int violations, double normalDeviation,
                         int fillStatus, int conflicts, double fillDeviation = 0.0);

    HevKrRefPtr<HevKrJournal> m_adapterJournal;
    HevKrRefPtr<HevKrTopAdapterOperator> m_topOperator;
};

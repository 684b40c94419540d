// The common base of the build operators whose features create or rework
// datum geometry (flange, adapter, blend curve, blend, curve offset,
// intersection, projection, profile, trim curve, extrapolation, fillet curve,
// ...). It gives them one class identity, so that code that has to treat
// them alike asks the is-a test for this class instead of naming every
// feature. All behaviour comes from HevKrBuildOperator.
#pragma once

#include "model/features/HevKrBuildOperator.h"

class RynDatumModelingOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynDatumModelingOperator, HevKrBuildOperator)

    RynDatumModelingOperator(const RynDatumModelingOperator&) = delete;
    RynDatumModelingOperator& operator=(const RynDatumModelingOperator&) = delete;
    ~RynDatumModelingOperator() override;

    const InfoList& GetFirstDatums() const { return m_firstDatums; }
    const InfoList& GetSecondDatums() const { return m_secondDatums; }

protected:
    // Marks the operator as a datum builder; the two datum lists start empty.
    RynDatumModelingOperator();

private:
    InfoList m_firstDatums;
    InfoList m_secondDatums;
};

// The curve offset operator on a plate [-150, 150]² in z = 0 as its support,
// with the length set on both sides: the fixture the curve offset's property
// tests share.
#pragma once

#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "model/document/tests/StandInDocument.h"
#include "topology/HevKrJournal.h"

class CrvOffsetOnPlateTest : public operator_test_support::OperatorTest<RynCrvOffsetOperator> {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
        ON_Brep brep;
        brep.NewFace(construction_curves::PlanePatch(-150, 150, -150, 150));
        SetInput(u"Support", Doc()->AddBrepObject(brep));
    }
    HevKrParList& List() { return *op->GetParameterList(); }
    void SetLength(double length) {
        List().SetDouble(construction_curves::W(u"OffsetValue1"), length);
        List().SetDouble(construction_curves::W(u"OffsetValue2"), length);
    }
};

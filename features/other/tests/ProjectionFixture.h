// The fixture of the curve projection tests: a fresh projection operator
// with its own parameter list and journal on a stand-in document for each
// test, the messages cleared first, its inputs set by name; and the result's
// edges sampled densely as a polyline, for the distance of the input's feet
// from the result.
#pragma once

#include "features/other/RynProjectionOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <cmath>
#include <vector>

namespace projection_test {

// Points sampled along every edge of the body, perEdge + 1 to an edge, each
// edge's run ended by a point of NaN (no chord between edges).
inline std::vector<Krx3DPoint> Polyline(const HevKrTopBody& body, int perEdge) {
    std::vector<Krx3DPoint> out;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdges(edges);
    for (const auto& edge : edges) {
        double a = 0.0, b = 0.0;
        edge->GetDomain(a, b);
        for (int i = 0; i <= perEdge; ++i) {
            Krx3DPoint p;
            edge->Evaluate(a + (b - a) * i / perEdge, p);
            out.push_back(p);
        }
        out.push_back(Krx3DPoint(std::nan(""), 0, 0));
    }
    return out;
}

class ProjectionFixture : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op = HevKrMakeRef<RynProjectionOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        op->SetJournal(HevKrMakeRef<HevKrJournal>());
    }
    void TearDown() override { op.Reset(); }
    void SetInput(const char16_t* name, const CRhinoObject* object) {
        HevKrFindFeatureInput(op->GetParameterList(), name)->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }
    HevKrParList& List() { return *op->GetParameterList(); }

    HevKrRefPtr<RynProjectionOperator> op;
};

}  // namespace projection_test

// The set-up the analysis display tests share: the display installed, a new
// document with one of its views active, and the calls a frame of it records.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "analysis/display/HevKrAnalysisDisplay.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"

class AnalysisDisplayFixture : public ::testing::Test {
protected:
    using Calls = std::vector<zh::DrawCall>;

    // viewIndex picks the view of the new document's list that becomes active.
    explicit AnalysisDisplayFixture(int viewIndex) : m_viewIndex(viewIndex) {}

    void SetUp() override {
        HevKrInstallAnalysisDisplay();
        doc = zh::App::NewDocument();
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views, true, true);
        view = views[m_viewIndex];
        doc->SetActiveView(view);
    }
    void TearDown() override { HevKrUninstallAnalysisDisplay(); }

    // The drawing calls of one whole frame of the view.
    Calls Frame() {
        CRhinoDisplayPipeline dp(view->ActiveViewport());
        zh::DrawViewFrame(*view, dp);
        return zh::DrawCalls(dp);
    }

    CRhinoDoc* doc = nullptr;
    CRhinoView* view = nullptr;

private:
    int m_viewIndex;
};

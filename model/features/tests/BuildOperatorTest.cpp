// The build operator: configuration check, execution entry points, option
// accessors, the result and its Bezier conversion, and inputs as topology.
#include "framework/HevKrConfig.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrBuildOperator.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "topology/HevKrTopFactory.h"
#include "model/document/HevKrModelAccess.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void AddInt(HevKrParList& list, const char16_t* name, int value) {
    auto parameter = HevKrMakeRef<HevKrParValue>(HevKrWString(name), HevKrParKindInt);
    parameter->SetInt(value);
    list.AddParameter(parameter);
}

void AddBool(HevKrParList& list, const char16_t* name, bool value) {
    auto parameter = HevKrMakeRef<HevKrParValue>(HevKrWString(name), HevKrParKindBool);
    parameter->SetBool(value);
    list.AddParameter(parameter);
}

void AddText(HevKrParList& list, const char16_t* name, const char16_t* value) {
    auto parameter = HevKrMakeRef<HevKrParValue>(HevKrWString(name), HevKrParKindWString);
    parameter->SetWString(HevKrWString(value));
    list.AddParameter(parameter);
}

HevKrRefPtr<HevKrFeatureInput> AddInput(HevKrParList& list, const char16_t* name) {
    auto input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(name), HevKrParKindFeatureInput, 1, false, true);
    list.AddParameter(input);
    return input;
}

// An operator that records how it is driven.
class ProbeOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(ProbeOperator, HevKrBuildOperator)

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override {
        out = HevKrMakeRef<HevKrParList>(HevKrWString(u"Probe"));
    }
    int Execute(int mode) override {
        modes.push_back(mode);
        return 0;
    }
    bool HasRequiredInputs() override { return true; }
    bool OnConfigUpgrade(int first) override {
        upgrades.push_back(first);
        return false;
    }
    bool IsDatumCreationDisabled() override { return disabled; }
    void GetTopOperatorResult(HevKrRefPtr<HevKrTopObject>& out) override { out = topResult; }

    std::vector<int> modes;
    std::vector<int> upgrades;
    bool disabled = false;
    HevKrRefPtr<HevKrTopObject> topResult;
};

// The same, with a Bezier conversion that hands out a stand-in object and
// counts its runs.
class ConvertingOperator : public ProbeOperator {
    HEVKR_DECLARE_CLASS(ConvertingOperator, ProbeOperator)

protected:
    bool ConvertToBezier(const HevKrRefPtr<HevKrTopObject>& source, HevKrRefPtr<HevKrTopObject>& out) override {
        ++conversions;
        converted.push_back(source);
        out = replacement;
        return static_cast<bool>(replacement);
    }

public:
    int conversions = 0;
    std::vector<HevKrRefPtr<HevKrTopObject>> converted;
    HevKrRefPtr<HevKrTopObject> replacement;
};

// Collects the messages the error handler publishes.
class MessageRecorder : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(MessageRecorder, HevKrEventSubscriber)
    void OnMessages(HevKrErrorMessageEvent& event, HevKrEventSender&, int) {
        for (const HevKrRefPtr<HevKrErrorMessage>& message : event.GetMessages()) {
            published.emplace_back(message->GetId() != nullptr ? message->GetId() : "", message->GetKind());
        }
    }
    std::vector<std::pair<std::string, int>> published;
};

class ChangeSource : public HevKrInputChangeSource {
    HEVKR_DECLARE_CLASS(ChangeSource, HevKrInputChangeSource)
    int TestChange() override { return answer; }
    void WriteChange(Krx3DPoint& point, Krx3DDirection& direction) override {
        point = Krx3DPoint(1, 2, 3);
        direction = Krx3DDirection(0, 0, 1);
    }
    int answer = 1;
};

class BuildOperatorTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        m_previousConfig = GetCurrentConfig();
    }
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        SetCurrentConfig(m_previousConfig);
    }

    static HevKrRefPtr<ProbeOperator> WithList(const HevKrRefPtr<HevKrParList>& list) {
        auto op = HevKrMakeRef<ProbeOperator>();
        op->SetParameterList(list);
        return op;
    }

    static HevKrRefPtr<HevKrParList> NewList() { return HevKrMakeRef<HevKrParList>(HevKrWString(u"Probe")); }

    // The faces of the topology of a host object.
    static std::vector<HevKrRefPtr<HevKrTopFace>> Faces(const CRhinoObject* object) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        HevKrRefPtr<HevKrTopObject> topology;
        if (HevKrFeatureInfo::FromObject(object)->MakeTopObject(topology) && HevKrIsA<HevKrTopBody>(topology.Get())) {
            static_cast<HevKrTopBody*>(topology.Get())->GetFaces(faces);
        }
        return faces;
    }

    // A one-face B-rep on a NURBS surface of the orders, with a bump.
    CRhinoObject* AddNurbsFace(int orderU, int orderV) {
        ON_Surface* surface = new ON_NurbsSurface(3, false, orderU, orderV, orderU + 1, orderV + 1);
        auto* nurbs = static_cast<ON_NurbsSurface*>(surface);
        for (int i = 0; i < orderU + 1; ++i) {
            for (int j = 0; j < orderV + 1; ++j) {
                nurbs->SetCV(i, j, ON_3dPoint(i, j, (i == 1 && j == 1) ? 0.5 : 0.0));
            }
        }
        nurbs->MakeClampedUniformKnotVector(0);
        nurbs->MakeClampedUniformKnotVector(1);
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
        delete surface;  // null when the B-rep took it
        return brep ? Doc()->AddBrepObject(*brep) : nullptr;
    }

    HevKrRefPtr<HevKrConfig> m_previousConfig;
};

// ---------------------------------------------------------------- configuration

struct ConfigCase {
    std::uint32_t key;
    bool interactive;
    bool supported;
    int first;   // stored pair
    int second;
    std::uint32_t keyAfter;
    std::vector<int> upgrades;
    const char* message;  // expected message id, or null
    int messageKind;
};

class ConfigTable : public BuildOperatorTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigTable, StoredPairKeyAndMessages) {
    const ConfigCase& c = GetParam();
    auto list = NewList();
    AddInt(*list, u"ConfigKey", static_cast<int>(c.key));
    auto op = WithList(list);
    op->SetFeature(HevKrMakeRef<HevKrFeature>());
    op->SetInteractive(c.interactive);
    auto recorder = HevKrMakeRef<MessageRecorder>();
    recorder->Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(), &MessageRecorder::OnMessages,
                        0);
    auto sentinel = HevKrMakeRef<HevKrConfig>(7, 7);
    SetCurrentConfig(sentinel);

    EXPECT_EQ(op->CheckConfigVersion(), c.supported);
    ASSERT_TRUE(op->GetConfig());
    EXPECT_EQ(op->GetConfig()->GetFirst(), c.first);
    EXPECT_EQ(op->GetConfig()->GetSecond(), c.second);
    EXPECT_EQ(static_cast<std::uint32_t>(list->GetInt(HevKrWString(u"ConfigKey"))), c.keyAfter);
    EXPECT_EQ(op->upgrades, c.upgrades);
    // The feature's configuration is the current one while it builds.
    EXPECT_EQ(GetCurrentConfig().Get(), op->GetConfig().Get());

    std::vector<std::pair<std::string, int>> seen = recorder->published;
    std::vector<HevKrRefPtr<HevKrErrorMessage>> queued;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, queued);
    for (const auto& message : queued) {
        seen.emplace_back(message->GetId(), message->GetKind());
    }
    if (c.message == nullptr) {
        EXPECT_TRUE(seen.empty());
    } else {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].first, c.message);
        EXPECT_EQ(seen[0].second, c.messageKind);
        // An interactive warning is published at once, an error stays queued.
        EXPECT_EQ(queued.size(), c.interactive ? 0u : 1u);
    }

    // The stored configuration stays: a second check answers true and
    // changes nothing.
    HevKrConfig* stored = op->GetConfig().Get();
    EXPECT_TRUE(op->CheckConfigVersion());
    EXPECT_EQ(op->GetConfig().Get(), stored);
    EXPECT_EQ(static_cast<std::uint32_t>(list->GetInt(HevKrWString(u"ConfigKey"))), c.keyAfter);

    op->RestoreCurrentConfig();
    EXPECT_EQ(GetCurrentConfig().Get(), sentinel.Get());
    recorder->UnsubscribeAll();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ConfigTable,
    ::testing::Values(
        ConfigCase{1, false, true, 1, 1, 1, {}, nullptr, 0},
        ConfigCase{1, true, true, 1, 1, 65537, {}, nullptr, 0},
        ConfigCase{0x20002, false, false, 1, 1, 0x20002, {}, "FeatureCreatedWithNewerRelease", 3},
        // Shown with a warning only: the newer key must survive saving.
        ConfigCase{0x20002, true, false, 1, 1, 0x20002, {}, "FeatureCreatedWithNewerReleaseWarning", 2},
        ConfigCase{0x20001, false, true, 1, 2, 0x20001, {}, nullptr, 0},
        ConfigCase{0x10002, false, true, 2, 1, 0x10002, {}, nullptr, 0},
        ConfigCase{0x10002, true, true, 1, 1, 65537, {2}, nullptr, 0},
        ConfigCase{2, false, false, 1, 1, 2, {}, "FeatureCreatedWithNewerRelease", 3},
        ConfigCase{0, true, true, 1, 1, 65537, {0}, nullptr, 0},
        ConfigCase{0, false, true, 0, 0, 0, {}, nullptr, 0}));

TEST_F(BuildOperatorTest, NewerFeatureWithoutFeatureOrWarningPostsNothing) {
    for (bool withFeature : {false, true}) {
        auto list = NewList();
        AddInt(*list, u"ConfigKey", 0x20002);
        auto op = WithList(list);
        if (withFeature) {
            op->SetFeature(HevKrMakeRef<HevKrFeature>());
            op->SetWarnNewerRelease(false);
        }
        EXPECT_FALSE(op->CheckConfigVersion());
        EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
        ASSERT_TRUE(op->GetConfig());
        EXPECT_EQ(op->GetConfig()->GetPacked(), 65537u);
    }
}

// ---------------------------------------------------------------- execution

TEST_F(BuildOperatorTest, EntryPointsPassTheModes) {
    auto op = WithList(NewList());
    for (int mode : {0, 1, 2, 3}) {
        EXPECT_EQ(op->ExecuteDirect(mode), 0);
    }
    EXPECT_EQ(op->ExecuteInMode2(), 0);
    EXPECT_EQ(op->modes, (std::vector<int>{0, 1, 2, 3, 2}));
    EXPECT_TRUE(op->CanExecute());
    EXPECT_FALSE(op->IsDatum());
    EXPECT_TRUE(op->GetFeatureType().GetLength() == 0);
}

TEST_F(BuildOperatorTest, InputChangeComesOnlyFromAChangeSource) {
    auto op = WithList(NewList());
    auto source = HevKrMakeRef<ChangeSource>();
    source->answer = 0;
    op->OnInputChanged(source.Get());
    EXPECT_FALSE(op->IsInputChanged());
    // A plain reference (what the host-bound feature hands over) is no source.
    auto box = HevKrFeatureInfo::FromObject(AddBox());
    op->OnInputChanged(box.Get());
    op->OnInputChanged(nullptr);
    EXPECT_FALSE(op->IsInputChanged());

    source->answer = 1;
    op->OnInputChanged(source.Get());
    EXPECT_TRUE(op->IsInputChanged());
    EXPECT_DOUBLE_EQ(op->GetChangePoint()[2], 3.0);
    EXPECT_DOUBLE_EQ(op->GetChangeDirection()[2], 1.0);
    op->ClearInputChanged();
    EXPECT_FALSE(op->IsInputChanged());
}

TEST_F(BuildOperatorTest, ListReadsMaxResultDomains) {
    auto list = NewList();
    AddInt(*list, u"MaxResultDomains", 4);
    auto op = WithList(list);
    EXPECT_EQ(op->GetMaxResultDomains(), 4);
    EXPECT_EQ(op->GetParameterListCell().Get(), list.Get());
}

// ---------------------------------------------------------------- options

TEST_F(BuildOperatorTest, SegmentationTable) {
    struct Row {
        int segmentation;
        int mode;
        bool direct;
    };
    const Row rows[] = {{0, 0, true}, {1, 1, true}, {2, 1, false}, {3, 4, false}, {4, 2, false},
                        {5, 3, true}, {7, 7, false}, {-1, -1, false}};
    for (const Row& row : rows) {
        for (bool bezier : {false, true}) {
            auto list = NewList();
            AddInt(*list, u"Segmentation", row.segmentation);
            AddBool(*list, u"FeatureCreateBezier", bezier);
            int mode = -99;
            bool createBezier = !bezier;
            bool direct = !row.direct;
            WithList(list)->GetSegmentationSettings(mode, createBezier, direct);
            EXPECT_EQ(mode, row.mode) << row.segmentation;
            EXPECT_EQ(direct, row.direct) << row.segmentation;
            EXPECT_EQ(createBezier, bezier);
        }
    }
}

TEST_F(BuildOperatorTest, DatumCreationFlags) {
    struct Row {
        bool withValues;
        bool individual;
        bool disassemble;
        bool bezier;
        int bezierMode;
        int flags;
    };
    const Row rows[] = {
        {false, false, false, false, 0, 1},  // a list without the values
        {true, false, false, false, 0, 1},   {true, true, false, false, 2, 2 | 16},
        {true, false, true, false, 0, 1 | 4}, {true, false, false, true, 0, 1 | 8},
        {true, true, true, true, 1, 2 | 4 | 8},
    };
    for (const Row& row : rows) {
        auto list = NewList();
        if (row.withValues) {
            AddBool(*list, u"IndivCmdCreateDatum", row.individual);
            AddBool(*list, u"DisassembleDatum", row.disassemble);
            AddBool(*list, u"CreateBezier", row.bezier);
            AddInt(*list, u"CreateBezierMode", row.bezierMode);
        }
        auto op = WithList(list);
        EXPECT_EQ(op->GetDatumCreationFlags(), row.flags);
        op->disabled = true;
        EXPECT_EQ(op->GetDatumCreationFlags(), 0);
        // The list form always starts from 2.
        const int expectedOf = (row.flags & ~3) | 2;
        EXPECT_EQ(HevKrBuildOperator::GetDatumCreationFlagsOf(list.Get()), expectedOf);
    }
    EXPECT_EQ(HevKrBuildOperator::GetDatumCreationFlagsOf(nullptr), 2);
}

TEST_F(BuildOperatorTest, WorkbenchOptionInvertsIndividualCreationExceptForDesign) {
    HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"ClassAWorkbench"));
    ASSERT_TRUE(option);
    const bool before = option->GetBool();
    option->SetBool(true);
    for (const char16_t* name : {u"HevKrXFillet", u"HevKrXDesign"}) {
        auto list = NewList();
        AddText(*list, u"FeatureName", name);
        AddBool(*list, u"IndivCmdCreateDatum", true);
        const bool design = std::u16string(name) == u"HevKrXDesign";
        EXPECT_EQ(WithList(list)->IsIndividualDatumCreation(), design);
    }
    option->SetBool(before);
}

TEST_F(BuildOperatorTest, DatumCreationModeIsStoredOnlyWhereTheValueExists) {
    auto without = WithList(NewList());
    without->SetDatumCreationMode(0x21);
    EXPECT_EQ(without->GetDatumCreationMode(), 0);

    auto list = NewList();
    AddInt(*list, u"DatumCreationMode", 0);
    AddBool(*list, u"CreateModellingFeature", true);
    auto op = WithList(list);
    op->SetDatumCreationMode(0x22);
    EXPECT_EQ(op->GetDatumCreationMode(), 0x22);
    EXPECT_TRUE(op->IsCreateModellingFeature());
}

TEST_F(BuildOperatorTest, AnOperatorWithoutListAnswersNeutrally) {
    auto op = HevKrMakeRef<ProbeOperator>();
    EXPECT_EQ(op->GetParameterList(), nullptr);
    EXPECT_EQ(op->GetInputCount(HevKrWString(u"Input")), 0);
    HevKrRefPtr<HevKrTopObject> object;
    op->GetInputTopObject(object, HevKrWString(u"Input"), false);
    EXPECT_FALSE(object);
    std::vector<HevKrRefPtr<HevKrTopObject>> objects;
    op->GetInputTopObjects(HevKrWString(u"Input"), objects);
    EXPECT_TRUE(objects.empty());
    EXPECT_TRUE(op->CheckConfigVersion());
    EXPECT_EQ(op->GetConfig()->GetPacked(), 65537u);
    EXPECT_EQ(op->GetDatumCreationFlags(), 1);
    int mode = -1;
    bool bezier = true;
    bool direct = false;
    op->GetSegmentationSettings(mode, bezier, direct);
    EXPECT_EQ(mode, 0);
    EXPECT_FALSE(bezier);
    EXPECT_TRUE(direct);
    EXPECT_FALSE(op->IsMorphingFeature());
    op->UpdateApproxOrder();
    EXPECT_FALSE(op->GetResult());
    HevKrBuildOperator::InfoList infos;
    op->CollectAllInputInfos(infos, false);
    EXPECT_TRUE(infos.empty());
    HevKrModificationList records;
    records.emplace_back(2, HevKrFeatureInfo::FromObject(AddBox()), nullptr);
    EXPECT_FALSE(op->ApplyModificationInfoToInputs(records, nullptr));
    HevKrRefPtr<HevKrFeature> feature;
    HevKrRefPtr<HevKrParList> list;
    EXPECT_FALSE(op->RecreateFeature(feature, list));
    EXPECT_FALSE(feature);
    EXPECT_FALSE(list);
}

// ---------------------------------------------------------------- result

TEST_F(BuildOperatorTest, SingleFaceResultIsConvertedOnce) {
    auto list = NewList();
    AddBool(*list, u"FeatureCreateBezier", true);
    auto op = HevKrMakeRef<ConvertingOperator>();
    op->SetParameterList(list);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces = Faces(AddBox());
    ASSERT_GE(faces.size(), 3u);
    ASSERT_EQ(faces[0]->GetTag(), 2);
    op->replacement = faces[1];
    op->SetResult(faces[0]);

    EXPECT_EQ(op->GetResult().Get(), faces[1].Get());
    EXPECT_EQ(op->GetResult().Get(), faces[1].Get());
    EXPECT_EQ(op->GetResult().Get(), faces[1].Get());
    EXPECT_EQ(op->conversions, 1);
    ASSERT_EQ(op->converted.size(), 1u);
    EXPECT_EQ(op->converted[0].Get(), faces[0].Get());

    // A new result is converted once more.
    op->replacement = faces[0];
    op->SetResult(faces[2]);
    EXPECT_EQ(op->GetResult().Get(), faces[0].Get());
    EXPECT_EQ(op->GetResult().Get(), faces[0].Get());
    EXPECT_EQ(op->conversions, 2);
}

TEST_F(BuildOperatorTest, ResultsThatAreNotConvertedStayAsTheyAre) {
    const CRhinoObject* box = AddBox();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces = Faces(box);
    ASSERT_FALSE(faces.empty());
    HevKrRefPtr<HevKrTopObject> body;
    ASSERT_TRUE(HevKrFeatureInfo::FromObject(box)->MakeTopObject(body));

    struct Row {
        bool bezierOption;
        bool noBezier;
        bool singleFace;
    };
    for (const Row& row : {Row{true, true, true}, Row{false, false, true}, Row{true, false, false}}) {
        auto list = NewList();
        AddBool(*list, u"FeatureCreateBezier", row.bezierOption);
        auto op = HevKrMakeRef<ConvertingOperator>();
        op->SetParameterList(list);
        op->SetNoBezierResult(row.noBezier);
        op->replacement = faces.back();
        HevKrRefPtr<HevKrTopObject> result = row.singleFace ? HevKrRefPtr<HevKrTopObject>(faces[0]) : body;
        op->SetResult(result);
        EXPECT_EQ(op->GetResult().Get(), result.Get());
        EXPECT_EQ(op->conversions, 0);
    }
}

TEST_F(BuildOperatorTest, ResultIsKeptWhenTheConversionGivesNothing) {
    // A face split that gives no pieces: the converter keeps the face whole
    // and the built face is handed out as it was.
    const HevKrFaceKnotSplitter previous =
        InstallFaceKnotSplitter([](const HevKrRefPtr<HevKrTopFace>&, std::vector<HevKrRefPtr<HevKrTopFace>>&) {});
    auto list = NewList();
    AddBool(*list, u"FeatureCreateBezier", true);
    auto op = WithList(list);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces = Faces(AddBox());
    ASSERT_FALSE(faces.empty());
    op->SetResult(faces[0]);
    const HevKrRefPtr<HevKrTopObject> kept = op->GetResult();
    InstallFaceKnotSplitter(previous);
    EXPECT_EQ(kept.Get(), faces[0].Get());
    EXPECT_EQ(op->GetResult().Get(), faces[0].Get());
}

TEST_F(BuildOperatorTest, SingleFaceResultConvertsThroughTheConverter) {
    // The face split stands in for the analysis computations: the face's
    // surface cut by the kernel at every inner knot, one face per patch.
    const HevKrFaceKnotSplitter previous = InstallFaceKnotSplitter(
        [](const HevKrRefPtr<HevKrTopFace>& face, std::vector<HevKrRefPtr<HevKrTopFace>>& pieces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            face->GetSurface(surface, true);
            HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(face.Get());
            if (!surface || !factory) {
                return;
            }
            // Strips along U, then each strip cut along V.
            std::vector<HevKrRefPtr<KrxNurbsDiPar>> strips;
            auto rest = HevKrMakeRef<KrxNurbsDiPar>(*surface);
            const KrxKnotVector ku(surface->GetKnotVectorU());
            const KrxKnotVector kv(surface->GetKnotVectorV());
            for (int k = 1; k + 1 < ku.GetNumberOfKnots(); ++k) {
                KrxNurbsDiPar* after = nullptr;
                rest->Split(ku.GetKnot(k), false, 0, &after);
                strips.push_back(rest);
                rest = HevKrRefPtr<KrxNurbsDiPar>::Adopt(after);
            }
            strips.push_back(rest);
            for (auto strip : strips) {
                for (int k = 1; k + 1 <= kv.GetNumberOfKnots(); ++k) {
                    KrxNurbsDiPar* after = nullptr;
                    if (k + 1 < kv.GetNumberOfKnots()) {
                        strip->Split(kv.GetKnot(k), false, 1, &after);
                    }
                    HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(nullptr, strip, 1);
                    if (body) {
                        body->GetFaces(pieces);
                    }
                    strip = HevKrRefPtr<KrxNurbsDiPar>::Adopt(after);
                }
            }
        });
    auto list = NewList();
    AddBool(*list, u"FeatureCreateBezier", true);
    auto op = WithList(list);
    // Orders 4 and 3 over 5 and 4 control points: 2 spans each way.
    std::vector<HevKrRefPtr<HevKrTopFace>> faces = Faces(AddNurbsFace(4, 3));
    ASSERT_EQ(faces.size(), 1u);
    op->SetResult(faces[0]);
    HevKrRefPtr<HevKrTopObject> converted = op->GetResult();
    InstallFaceKnotSplitter(previous);
    ASSERT_TRUE(HevKrIsA<HevKrTopBody>(converted.Get()));
    std::vector<HevKrRefPtr<HevKrTopFace>> pieces;
    static_cast<HevKrTopBody*>(converted.Get())->GetFaces(pieces);
    ASSERT_EQ(pieces.size(), 4u);
    for (const auto& piece : pieces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        ASSERT_TRUE(piece->GetSurface(surface, true) || surface);
        EXPECT_EQ(surface->GetKnotVectorU().GetNumberOfKnots(), 2);
        EXPECT_EQ(surface->GetKnotVectorV().GetNumberOfKnots(), 2);
    }
    // Converted once: later calls hand out the same object.
    EXPECT_EQ(op->GetResult().Get(), converted.Get());
}

TEST_F(BuildOperatorTest, ApproxOrderIsTheLargestSurfaceOrder) {
    // The face's surface has orders 4 and 3.
    const CRhinoObject* surfaceObject = AddNurbsFace(4, 3);
    ASSERT_NE(surfaceObject, nullptr);
    const int expected = 4;

    auto list = NewList();
    AddInt(*list, u"ApproxOrder", 17);
    auto op = WithList(list);
    // Without any result the value is left alone.
    op->UpdateApproxOrder();
    EXPECT_EQ(list->GetInt(HevKrWString(u"ApproxOrder")), 17);

    HevKrRefPtr<HevKrTopObject> topology;
    ASSERT_TRUE(HevKrFeatureInfo::FromObject(surfaceObject)->MakeTopObject(topology));
    op->SetResult(topology);
    op->UpdateApproxOrder();
    EXPECT_EQ(list->GetInt(HevKrWString(u"ApproxOrder")), expected);

    // A result without faces: 2.
    HevKrRefPtr<HevKrTopObject> curve;
    ASSERT_TRUE(HevKrFeatureInfo::FromObject(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)))->MakeTopObject(curve));
    op->SetResult(curve);
    op->UpdateApproxOrder();
    EXPECT_EQ(list->GetInt(HevKrWString(u"ApproxOrder")), 2);

    // The topology operator's result goes first.
    op->SetResult(curve);
    op->topResult = topology;
    op->UpdateApproxOrder();
    EXPECT_EQ(list->GetInt(HevKrWString(u"ApproxOrder")), expected);
}

// ---------------------------------------------------------------- inputs as topology

TEST_F(BuildOperatorTest, InputsAsTopologyWithTheFilters) {
    const CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0));
    const CRhinoObject* box = AddBox();
    const ON_3dmObjectAttributes hidden = Attributes(false);
    const CRhinoObject* hiddenLine = AddLine(ON_3dPoint(0, 5, 0), ON_3dPoint(2, 5, 0), &hidden);
    const CRhinoObject* sheet = AddNurbsFace(3, 3);
    ASSERT_NE(sheet, nullptr);

    auto list = NewList();
    AddInt(*list, u"Distance", 3);
    auto curve = AddInput(*list, u"Curve");
    curve->SetSingleFeatureInfo(HevKrFeatureInfo::FromObject(line).Get());
    auto mixed = AddInput(*list, u"Mixed");
    mixed->SetFeatureInfos({HevKrFeatureInfo::FromObject(line), HevKrFeatureInfo::FromObject(box),
                            HevKrFeatureInfo::FromObject(hiddenLine), HevKrFeatureInfo::FromObject(sheet)});
    auto op = WithList(list);
    op->SetObjectList({curve, mixed});
    EXPECT_EQ(op->GetObjectList().size(), 2u);
    ASSERT_TRUE(op->CheckConfigVersion());

    EXPECT_EQ(op->GetInputCount(HevKrWString(u"Curve")), 1);
    EXPECT_EQ(op->GetInputCount(HevKrWString(u"Mixed")), 4);
    EXPECT_EQ(op->GetInputCount(HevKrWString(u"Distance")), 0);  // a value, not an input
    EXPECT_EQ(op->GetInputCount(HevKrWString(u"Missing")), 0);

    // The input's object is the line: its points lie on it.
    HevKrRefPtr<HevKrTopObject> object;
    op->GetInputTopObject(object, HevKrWString(u"Curve"), false);
    ASSERT_TRUE(object);
    ASSERT_TRUE(HevKrIsA<HevKrTopBody>(object.Get()));
    for (double x : {0.0, 0.7, 2.0}) {
        const double d = static_cast<HevKrTopBody*>(object.Get())->ClosestPoint(Krx3DPoint(x, 0, 0), nullptr, nullptr, 0);
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1e-9);
    }
    EXPECT_GT(static_cast<HevKrTopBody*>(object.Get())->ClosestPoint(Krx3DPoint(1, 1, 0), nullptr, nullptr, 0), 0.5);
    // It carries the feature's configuration.
    HevKrRefPtr<HevKrConfig> config;
    object->GetConfig(config);
    EXPECT_EQ(config.Get(), op->GetConfig().Get());

    op->GetInputTopObject(object, HevKrWString(u"Distance"), false);
    EXPECT_FALSE(object);

    struct Row {
        int kind;
        bool visible;
        bool noPlanes;
        std::size_t count;
    };
    // line, box, hidden line, sheet: curves 2, surfaces 2; the hidden line
    // drops out when visibility is asked for, and no input is a plane.
    for (const Row& row : {Row{-1, false, false, 4}, Row{1, false, false, 2}, Row{1, true, false, 1},
                           Row{2, false, false, 2}, Row{2, false, true, 2}, Row{-1, true, true, 3}}) {
        std::vector<HevKrRefPtr<HevKrTopObject>> objects;
        op->GetInputTopObjects(HevKrWString(u"Mixed"), row.kind, objects, row.visible, row.noPlanes);
        EXPECT_EQ(objects.size(), row.count) << row.kind << row.visible << row.noPlanes;
        for (const auto& collected : objects) {
            HevKrRefPtr<HevKrConfig> own;
            collected->GetConfig(own);
            EXPECT_EQ(own.Get(), op->GetConfig().Get());
        }
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> all;
    op->GetInputTopObjects(HevKrWString(u"Mixed"), all);
    EXPECT_EQ(all.size(), 4u);
    std::vector<HevKrRefPtr<HevKrTopObject>> none;
    op->GetInputTopObjects(HevKrWString(u"Distance"), none);
    EXPECT_TRUE(none.empty());
}

}  // namespace

namespace {

// ---------------------------------------------------------------- recreation

TEST_F(BuildOperatorTest, RecreateFeatureMakesAFeatureWithACopyOfTheList) {
    const HevKrWString name(u"BuildOperatorRecreateProbe");
    if (!HevKrParFactory::Instance().HasTemplate(name)) {
        auto model = HevKrMakeRef<HevKrParList>(name);
        AddInt(*model, u"Distance", 1);
        ASSERT_TRUE(HevKrParFactory::Instance().RegisterTemplate(model));
    }
    HevKrRefPtr<HevKrParList> list;
    ASSERT_TRUE(HevKrParFactory::Instance().CreateFromTemplate(name, list));
    list->SetInt(HevKrWString(u"Distance"), 5);
    auto op = WithList(list);

    // Without a model access there is no document to make the feature in.
    HevKrModelAccess::ReleaseInstance();
    HevKrRefPtr<HevKrFeature> feature;
    HevKrRefPtr<HevKrParList> recreated;
    EXPECT_FALSE(op->RecreateFeature(feature, recreated));
    EXPECT_FALSE(feature);
    EXPECT_FALSE(recreated);

    ASSERT_TRUE(HevKrModelAccess::GetInstanceForDocument(HevKrPartDocument::GetCurrent()));
    ASSERT_TRUE(op->RecreateFeature(feature, recreated));
    ASSERT_TRUE(feature);
    EXPECT_TRUE(feature->IsValid());
    EXPECT_EQ(feature->GetName(), name);
    ASSERT_TRUE(recreated);
    EXPECT_NE(recreated.Get(), list.Get());
    EXPECT_EQ(recreated->GetInt(HevKrWString(u"Distance")), 5);

    // A list whose template is unknown cannot be recreated.
    auto unknown = WithList(HevKrMakeRef<HevKrParList>(HevKrWString(u"BuildOperatorNoSuchTemplate")));
    EXPECT_FALSE(unknown->RecreateFeature(feature, recreated));
    EXPECT_FALSE(feature);
    EXPECT_FALSE(recreated);
    HevKrModelAccess::ReleaseInstance();
}

}  // namespace

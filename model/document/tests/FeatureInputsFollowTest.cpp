// Features follow their inputs: an input that names a face of an object
// follows the object's replacement and waits for its parent; a replacement
// made by the host or a command marks the features and they rebuild at the
// next idle call (with automatic update), or at the update (without); a
// deleted input leaves a feature rebuilt without it or no longer parametric,
// said on the command line, and an undo that brings the object back makes
// the feature parametric again; the undo of a rebuild, or of an edit, leaves
// the feature up to date with the result it brings back.
#include "model/document/tests/FeatureTreeSupport.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/document/rhinoSdkApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::filesystem::path FifMessagesFolder(const char* language) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / language;
}

class FeatureInputsFollow : public FeatureTreeTest::FeatureTreeFixture {
protected:
    void SetUp() override {
        FeatureTreeTest::FeatureTreeFixture::SetUp();
        SetNlsFolder(FifMessagesFolder("english"));
        zh::App::ClearPrintedTexts();
    }

    // A feature whose one input is the face of the object.
    HevKrRefPtr<HevKrFeatureDefinition> MakeFaceFeature(const std::string& label, const CRhinoObject* object,
                                                        const CRhinoObject* result) {
        auto op = HevKrMakeRef<FeatureTreeTest::CopyOperator>(label);
        const ON_COMPONENT_INDEX face(ON_COMPONENT_INDEX::brep_face, 0);
        op->input->SetSingleFeatureInfo(HevKrFeatureInfo::FromComponent(object, face).Get());
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, Ref(result), HevKrWString(), HevKrWString(u"Copy"));
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        definition->SetCreationSerial(definition->GetResult().Get());
        FeatureTreeTest::FinishAsCommand(*definition);
        return definition;
    }

    // The host replaces the object, as a move by a person or a command's
    // "ModifyInput" does, in an undo record of its own.
    CRhinoObject* ReplaceByHost(const CRhinoObject* object, const ON_Geometry& geometry) {
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Move");
        CRhinoObject* moved = nullptr;
        if (const ON_Brep* brep = ON_Brep::Cast(&geometry)) {
            moved = Doc()->ReplaceObject(CRhinoObjRef(object), *brep);
        } else if (const ON_Curve* curve = ON_Curve::Cast(&geometry)) {
            moved = Doc()->ReplaceObject(CRhinoObjRef(object), *curve);
        }
        Doc()->EndUndoRecord(record);
        return moved;
    }

    void Delete(const CRhinoObject* object) {
        const unsigned int record = Doc()->BeginUndoRecordEx(u"Delete");
        ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(object)));
        Doc()->EndUndoRecord(record);
    }

    static bool Printed(const std::u16string& text) {
        for (const std::u16string& line : zh::App::PrintedTexts()) {
            if (line.find(text) != std::u16string::npos) return true;
        }
        return false;
    }
};

// The face's feature is a child of the feature that made the object; the
// object replaced by the host marks the face's feature, whose input then
// names the same face of the new object, and it waits for nothing.
TEST_F(FeatureInputsFollow, AnInputNamingAFaceFollowsTheObjectAndItsMaker) {
    CRhinoObject* box = AddBox();
    ASSERT_NE(box, nullptr);
    auto maker = MakeFeature("Maker", AddSegment(0), box);
    auto onFace = MakeFaceFeature("OnFace", box, AddSegment(20));
    HevKrFeatureManager::DefinitionList children;
    Manager().CollectChildren(maker->GetResult().Get(), children);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.front().Get(), onFace.Get());
    EXPECT_TRUE(onFace->UsesInput(Ref(box).Get()));
    // The maker needs an update: the face's feature waits for it.
    maker->SetStatus(1);
    onFace->SetStatus(1);
    EXPECT_FALSE(Manager().IsReadyForUpdate(onFace.Get()));
    maker->SetStatus(0);
    onFace->SetStatus(0);

    std::unique_ptr<ON_Brep> moved(ON_Brep::Cast(box->Geometry())->Duplicate());
    ASSERT_TRUE(moved);
    moved->Transform(ON_Xform::TranslationTransformation(ON_3dVector(0, 0, 5)));
    Manager().SetAutomaticUpdate(false);
    CRhinoObject* replaced = ReplaceByHost(box, *moved);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(onFace->GetStatus(), 1);
    const HevKrFeatureInfo* input = FirstInput(onFace);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetObject(), replaced);
    EXPECT_EQ(input->GetComponentIndexValue().m_type, ON_COMPONENT_INDEX::brep_face);
    EXPECT_EQ(input->GetComponentIndexValue().m_index, 0);
}

// A replacement by the host arms the idle request: with automatic update
// the marked feature is rebuilt at the next idle call from the new input;
// without, it waits for the update and the idle call rebuilds nothing.
TEST_F(FeatureInputsFollow, AHostReplacementRebuildsAtTheNextIdleCallOnlyWithAutomaticUpdate) {
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic" : "manual");
        TearDown();
        SetUp();
        Manager().SetAutomaticUpdate(automatic);
        CRhinoObject* input = AddSegment(0);
        auto copy = MakeFeature("Copy", input, AddSegment(10));
        FeatureTreeTest::BuildLog().clear();
        CRhinoObject* moved = ReplaceByHost(input, ON_LineCurve(ON_3dPoint(7, 0, 0), ON_3dPoint(7, 1, 0)));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(copy->GetStatus(), 1);
        EXPECT_TRUE(Manager().IsIdleRequestPending());
        EXPECT_TRUE(FeatureTreeTest::BuildLog().empty()) << "rebuilt before the idle call";
        zh::App::RunIdle();
        if (automatic) {
            EXPECT_EQ(copy->GetStatus(), 0);
            ASSERT_NE(Live(copy), nullptr);
            const ON_Curve* curve = ON_Curve::Cast(Live(copy)->Geometry());
            ASSERT_NE(curve, nullptr);
            EXPECT_EQ(curve->PointAtStart().x, 7.0);
        } else {
            EXPECT_EQ(copy->GetStatus(), 1);
            EXPECT_TRUE(FeatureTreeTest::BuildLog().empty());
            Manager().SetUpdateLevel(1);
            Manager().UpdateFeatures(true, 3);
            EXPECT_EQ(copy->GetStatus(), 0);
        }
        EXPECT_FALSE(Manager().IsIdleRequestPending());
    }
}

// A system save over an input (a control-point drag saves a series of
// type 1) rebuilds the feature in the same change, without an idle call.
TEST_F(FeatureInputsFollow, AnOwnSaveOverAnInputRebuildsAtOnce) {
    CRhinoObject* input = AddSegment(0);
    auto copy = MakeFeature("Copy", input, AddSegment(10));
    HevKrRefPtr<HevKrTopObject> body = Ref(AddSegment(3))->GetTopObject();
    ASSERT_TRUE(body);
    HevKrRefPtr<HevKrFeatureInfo> cell = Ref(input);
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    ASSERT_TRUE(document->SaveResult(body.Get(), cell, 1, HevKrWString(u"Drag")));
    document->EndUndoRecord();
    EXPECT_EQ(copy->GetStatus(), 0);
    const ON_Curve* curve = Live(copy) ? ON_Curve::Cast(Live(copy)->Geometry()) : nullptr;
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->PointAtStart().x, 3.0);
}

// The only input deleted: no longer parametric, the geometry kept, said on
// the command line; the undo brings the input and the parametric feature
// back with the state it had; the redo makes it plain again.
TEST_F(FeatureInputsFollow, TheOnlyInputDeletedLeavesAPlainResultUntilTheUndo) {
    ON_3dmObjectAttributes named;
    named.SetName(ON_wString(u"Rail"), true);
    CRhinoObject* input = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 0), &named);
    auto copy = MakeFeature("Copy", input, AddSegment(10));
    const HevKrWString featureName = copy->GetName();
    const CRhinoObject* result = Live(copy);
    Delete(input);
    EXPECT_FALSE(copy->IsParametric());
    EXPECT_EQ(copy->GetStatus(), 0);
    EXPECT_EQ(Live(copy), result);
    EXPECT_EQ(copy->GetRemovalNote().kind, HevKrFeatureDefinition::NoLongerParametric);
    EXPECT_TRUE(copy->GetRemovalNote().objectName == HevKrWString(u"Rail"));
    EXPECT_TRUE(Printed(featureName.ToStdWString() + u" is no longer parametric: Rail was deleted. It keeps its geometry."));

    ASSERT_TRUE(Doc()->Undo());
    EXPECT_TRUE(copy->IsParametric());
    EXPECT_EQ(copy->GetStatus(), 0);
    EXPECT_EQ(copy->GetRemovalNote().kind, HevKrFeatureDefinition::NoRemoval);
    ASSERT_NE(FirstInput(copy), nullptr);
    EXPECT_EQ(FirstInput(copy)->GetObject(), input);
    EXPECT_EQ(Live(copy), result);

    ASSERT_TRUE(Doc()->Redo());
    EXPECT_FALSE(copy->IsParametric());
}

// One of two inputs deleted: the feature keeps its required input and is
// rebuilt without it at the next idle call, which the command line says;
// the rebuild is part of the deletion's undo step: one undo brings back the
// object and the old result, up to date with the parameters that name the
// object.
TEST_F(FeatureInputsFollow, OneOfTwoInputsDeletedIsRebuiltWithoutItAndTheUndosSettleIt) {
    CRhinoObject* first = AddSegment(0);
    CRhinoObject* second = AddSegment(5);
    auto op = HevKrMakeRef<FeatureTreeTest::CopyOperator>("Two", 1);
    op->input->SetFeatureInfos({Ref(first), Ref(second)});
    auto copy = HevKrMakeRef<HevKrFeatureDefinition>();
    copy->Init(op, Ref(AddSegment(10)), HevKrWString(), HevKrWString(u"Copy"));
    ASSERT_TRUE(Manager().AddFeature(copy.Get()));
    copy->SetCreationSerial(copy->GetResult().Get());
    FeatureTreeTest::FinishAsCommand(*copy);
    const CRhinoObject* before = Live(copy);

    Delete(first);
    EXPECT_TRUE(copy->IsParametric());
    EXPECT_EQ(copy->GetStatus(), 1);
    EXPECT_EQ(copy->GetRemovalNote().kind, HevKrFeatureDefinition::RebuildingWithout);
    zh::App::RunIdle();
    EXPECT_EQ(copy->GetStatus(), 0);
    EXPECT_EQ(copy->GetRemovalNote().kind, HevKrFeatureDefinition::RebuiltWithout);
    EXPECT_NE(Live(copy), before);
    const ON_Curve* curve = Live(copy) ? ON_Curve::Cast(Live(copy)->Geometry()) : nullptr;
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->PointAtStart().x, 5.0) << "built from the input left";
    bool said = false;
    for (const std::u16string& line : zh::App::PrintedTexts()) {
        said = said || line.find(u" was rebuilt without ") != std::u16string::npos;
    }
    EXPECT_TRUE(said);

    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Delete"));
    ASSERT_TRUE(Doc()->Undo());  // the deletion and the rebuild
    EXPECT_EQ(Live(copy), before);
    EXPECT_FALSE(first->IsDeleted());
    EXPECT_EQ(copy->GetStatus(), 0);
    EXPECT_EQ(copy->GetRemovalNote().kind, HevKrFeatureDefinition::NoRemoval);
    EXPECT_EQ(Op(copy)->CurrentInput()->GetBRepAccessCount(), 2);
}

// The idle rebuild that follows a host's replacement is part of the
// replacement's undo step, named as it: one undo brings back the input, the
// result and the statuses as they were, the grandchild that waited for its
// parent (one pass) included; one redo brings the moved input, the rebuilt
// result and the waiting grandchild again.
TEST_F(FeatureInputsFollow, TheIdleRebuildIsPartOfTheReplacementsUndoStep) {
    Manager().SetAutomaticUpdate(true);
    CRhinoObject* input = AddSegment(0);
    auto copy = MakeFeature("Copy", input, AddSegment(10));
    auto grandchild = MakeFeature("Grandchild", Live(copy), AddSegment(20));
    const CRhinoObject* first = Live(copy);
    const CRhinoObject* last = Live(grandchild);
    const int records = Doc()->UndoRecordCount();
    CRhinoObject* moved = ReplaceByHost(input, ON_LineCurve(ON_3dPoint(2, 0, 0), ON_3dPoint(2, 1, 0)));
    ASSERT_NE(moved, nullptr);
    zh::App::RunIdle();
    ASSERT_EQ(copy->GetStatus(), 0);
    const CRhinoObject* rebuilt = Live(copy);
    EXPECT_NE(rebuilt, first);
    const int waiting = grandchild->GetStatus();
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Move"));

    ASSERT_TRUE(Doc()->Undo());
    EXPECT_FALSE(input->IsDeleted());
    EXPECT_EQ(Live(copy), first);
    EXPECT_EQ(copy->GetStatus(), 0);
    EXPECT_EQ(Live(grandchild), last);
    EXPECT_EQ(grandchild->GetStatus(), 0);
    ASSERT_NE(FirstInput(copy), nullptr);
    EXPECT_EQ(FirstInput(copy)->GetObject(), input);

    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(Live(copy), rebuilt);
    EXPECT_EQ(copy->GetStatus(), 0);
    EXPECT_EQ(grandchild->GetStatus(), waiting);
}

// A replaced input reaches the stored parameter sets too: the undo of the
// update that followed the replacement (its own step: automatic update off)
// brings back the old result with parameters naming the replacing object,
// not the replaced one; that result predates the replacement, so the
// feature waits for an update, which builds it from the replacing object;
// the undo of the replacement leaves it up to date.
TEST_F(FeatureInputsFollow, ParameterSetsFollowAReplacedInput) {
    Manager().SetAutomaticUpdate(false);
    CRhinoObject* input = AddSegment(0);
    auto copy = MakeFeature("Copy", input, AddSegment(10));
    const CRhinoObject* first = Live(copy);
    CRhinoObject* moved = ReplaceByHost(input, ON_LineCurve(ON_3dPoint(2, 0, 0), ON_3dPoint(2, 1, 0)));
    ASSERT_NE(moved, nullptr);
    zh::App::RunIdle();
    ASSERT_EQ(copy->GetStatus(), 1);
    Manager().SetUpdateLevel(1);
    Manager().UpdateFeatures(true, 3);
    ASSERT_EQ(copy->GetStatus(), 0);
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Update Features"));
    ASSERT_TRUE(Doc()->Undo());  // the update
    EXPECT_EQ(Live(copy), first);
    ASSERT_NE(FirstInput(copy), nullptr);
    EXPECT_EQ(FirstInput(copy)->GetObject(), moved);
    EXPECT_EQ(copy->GetStatus(), 1);
    ASSERT_TRUE(Doc()->Undo());  // the replacement
    EXPECT_EQ(Live(copy), first);
    EXPECT_EQ(copy->GetStatus(), 0);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(copy->GetStatus(), 1);
    Manager().UpdateFeatures(true, 3);
    const ON_Curve* curve = Live(copy) ? ON_Curve::Cast(Live(copy)->Geometry()) : nullptr;
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->PointAtStart().x, 2.0);
}

// The objects the items of every feature input of the list name, in order,
// and the items themselves.
void ItemsOf(const HevKrParList* list, std::vector<const CRhinoObject*>& objects,
             std::vector<const HevKrBRepAccess*>& items) {
    for (int i = 0; list != nullptr && i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (HevKrIsA<HevKrParList>(child)) {
            ItemsOf(static_cast<HevKrParList*>(child), objects, items);
        } else if (HevKrIsA<HevKrFeatureInput>(child)) {
            for (const HevKrRefPtr<HevKrBRepAccess>& item : static_cast<HevKrFeatureInput*>(child)->GetItems()) {
                objects.push_back(item && item->GetFeatureInfo() ? item->GetFeatureInfo()->GetObject() : nullptr);
                items.push_back(item.Get());
            }
        }
    }
}

// Records handed to a feature over two objects: its input follows each
// replacement of an object it names, in the order of the records, and drops
// a deleted one; its stored parameter set follows the replacements and keeps
// the deleted one; additions and records about other objects change
// nothing. The feature says it changed exactly when a record named one of
// its objects, and an input or set no record named keeps the very items it
// had. The expected objects come from the test's own replay of the records.
TEST_F(FeatureInputsFollow, RecordsHandedToAFeatureReachItsInputsAndStoredSetsAsTheyName) {
    Manager().SetAutomaticUpdate(false);
    enum Object { a, b, c, a2, b2, b3, c2, kObjects };
    struct Record {
        int kind;
        int from;
        int to;
    };
    const std::vector<std::vector<Record>> table = {
        {{HevKrModReplaced, a, a2}},
        {{HevKrModReplaced, c, c2}},
        {{HevKrModReplaced, a, a2}, {HevKrModDeleted, b, -1}},
        {{HevKrModDeleted, b, -1}, {HevKrModReplaced, a, a2}, {HevKrModAdded, -1, c}},
        {{HevKrModReplaced, b, b2}, {HevKrModReplaced, b2, b3}},
        {{HevKrModAdded, -1, c}, {HevKrModDeleted, c, -1}},
        {{HevKrModReplaced, b, b2}, {HevKrModReplaced, a, a2}, {HevKrModReplaced, c, c2}},
    };
    for (std::size_t row = 0; row < table.size(); ++row) {
        SCOPED_TRACE(testing::Message() << "records " << row);
        std::vector<CRhinoObject*> objects;
        for (int k = 0; k < kObjects; ++k) {
            objects.push_back(AddSegment(100.0 * static_cast<double>(row) + k));
        }
        auto op = HevKrMakeRef<FeatureTreeTest::CopyOperator>("two");
        op->input->SetSingleFeatureInfo(Ref(objects[a]).Get());
        auto second = HevKrMakeRef<HevKrBRepAccess>();
        second->SetFeatureInfo(Ref(objects[b]).Get());
        op->input->AddBRepAccess(second.Get());
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, Ref(AddSegment(100.0 * static_cast<double>(row) + 50)), HevKrWString(),
                         HevKrWString(u"Copy"));
        ASSERT_TRUE(Manager().AddFeature(definition.Get()));
        definition->SetCreationSerial(definition->GetResult().Get());
        FeatureTreeTest::FinishAsCommand(*definition);
        ASSERT_EQ(definition->GetParameterSets().GetSets().size(), 1u);
        const HevKrParList* stored = definition->GetParameterSets().GetSets().front().list.Get();

        std::vector<const CRhinoObject*> inputBefore;
        std::vector<const HevKrBRepAccess*> inputItemsBefore;
        ItemsOf(definition->GetParameterList(), inputBefore, inputItemsBefore);
        std::vector<const CRhinoObject*> storedBefore;
        std::vector<const HevKrBRepAccess*> storedItemsBefore;
        ItemsOf(stored, storedBefore, storedItemsBefore);
        ASSERT_EQ(inputBefore, (std::vector<const CRhinoObject*>{objects[a], objects[b]}));
        ASSERT_EQ(storedBefore, inputBefore);

        // The replay: each item follows the records in turn.
        std::vector<int> input{a, b};
        std::vector<int> kept{a, b};
        bool named = false;
        HevKrModificationList records;
        for (const Record& record : table[row]) {
            records.emplace_back(record.kind, record.from >= 0 ? Ref(objects[record.from]) : nullptr,
                                 record.to >= 0 ? Ref(objects[record.to]) : nullptr);
            for (std::vector<int>* items : {&input, &kept}) {
                for (std::size_t k = 0; k < items->size();) {
                    if (record.from >= 0 && (*items)[k] == record.from && record.kind != HevKrModAdded) {
                        named = named || items == &input;
                        if (record.kind == HevKrModReplaced) {
                            (*items)[k] = record.to;
                        } else if (items == &input) {
                            items->erase(items->begin() + static_cast<std::ptrdiff_t>(k));
                            continue;
                        }
                    }
                    ++k;
                }
            }
        }
        EXPECT_EQ(definition->ApplyModifications(records), named);
        std::vector<const CRhinoObject*> inputAfter;
        std::vector<const HevKrBRepAccess*> inputItemsAfter;
        ItemsOf(definition->GetParameterList(), inputAfter, inputItemsAfter);
        std::vector<const CRhinoObject*> storedAfter;
        std::vector<const HevKrBRepAccess*> storedItemsAfter;
        ItemsOf(stored, storedAfter, storedItemsAfter);
        std::vector<const CRhinoObject*> expectedInput;
        for (int k : input) {
            expectedInput.push_back(objects[static_cast<std::size_t>(k)]);
        }
        std::vector<const CRhinoObject*> expectedKept;
        for (int k : kept) {
            expectedKept.push_back(objects[static_cast<std::size_t>(k)]);
        }
        EXPECT_EQ(inputAfter, expectedInput);
        EXPECT_EQ(storedAfter, expectedKept);
        if (!named) {
            EXPECT_EQ(inputItemsAfter, inputItemsBefore);
            EXPECT_EQ(storedItemsAfter, storedItemsBefore);
        }
        EXPECT_EQ(definition->GetStatus(), named ? 1 : 0);
        ASSERT_TRUE(Manager().RemoveFeature(definition.Get(), false, false));
    }
}

// The feature inputs of a list in the order a walk meets them: children in
// order, nested lists and the elements of arrays where they stand.
void InputsOf(const HevKrParList* list, std::vector<HevKrFeatureInput*>& out) {
    for (int i = 0; list != nullptr && i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (HevKrIsA<HevKrParList>(child)) {
            InputsOf(static_cast<HevKrParList*>(child), out);
        } else if (HevKrIsA<HevKrFeatureInput>(child)) {
            out.push_back(static_cast<HevKrFeatureInput*>(child));
        } else if (HevKrIsA<HevKrParArray>(child)) {
            const auto* array = static_cast<const HevKrParArray*>(child);
            for (int k = 0; k < array->GetCount(); ++k) {
                HevKrRefPtr<HevKrParList> element;
                if (array->GetElement(k, element)) {
                    InputsOf(element.Get(), out);
                }
            }
        }
    }
}

// The objects each input of the list names, input by input, and those its
// highlight list names.
std::vector<std::vector<const CRhinoObject*>> NamedObjects(const HevKrParList* list, bool highlight) {
    std::vector<HevKrFeatureInput*> inputs;
    InputsOf(list, inputs);
    std::vector<std::vector<const CRhinoObject*>> out;
    for (const HevKrFeatureInput* input : inputs) {
        std::vector<const CRhinoObject*> objects;
        if (highlight) {
            for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetHighlightList()) {
                objects.push_back(info ? info->GetObject() : nullptr);
            }
        } else {
            for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
                objects.push_back(item && item->GetFeatureInfo() ? item->GetFeatureInfo()->GetObject() : nullptr);
            }
        }
        out.push_back(objects);
    }
    return out;
}

// A feature whose inputs stand at the top of its list, in a nested list and
// in the elements of an array, with a set stored before each round of
// records: after every round each stored set's inputs, wherever they stand,
// name the objects the test's own replay of the replacements gives (the
// deletions stay out of the stored sets), the highlighted input's list
// names them too, and the feature's own list follows the replay with the
// deletions; a round naming none of the objects leaves every item as it
// was.
TEST_F(FeatureInputsFollow, StoredSetsFollowReplacementsInNestedListsAndArrays) {
    Manager().SetAutomaticUpdate(false);
    enum Object { a, b, c, d, a2, b2, c2, a3, d2, kObjects };
    std::vector<CRhinoObject*> objects;
    for (int k = 0; k < kObjects; ++k) {
        objects.push_back(AddSegment(300.0 + k));
    }
    auto op = HevKrMakeRef<FeatureTreeTest::CopyOperator>("nested");
    HevKrParList* list = op->GetParameterList();
    auto side = HevKrMakeRef<HevKrParList>(HevKrWString(u"Side"));
    side->AddParameter(HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Second"), HevKrParKindFeatureInput, 1, false,
                                                       true));
    list->AddParameter(side);
    auto prototype = HevKrMakeRef<HevKrParList>(HevKrWString(u"Piece"));
    prototype->AddParameter(HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"PieceInput"), HevKrParKindFeatureInput, 1,
                                                            false, true));
    auto array = HevKrMakeRef<HevKrParArray>(HevKrWString(u"Pieces"), HevKrRefPtr<HevKrParBase>(prototype), true, 0);
    list->AddParameter(array);
    array->AddElement(-1, -1, false);
    array->AddElement(-1, -1, false);
    // What each input names, in the order of the walk: the top input {a, b}
    // (highlighted), the nested one {b}, the array's elements {c} and {a}.
    std::vector<std::vector<int>> live = {{a, b}, {b}, {c}, {a}};
    std::vector<HevKrFeatureInput*> inputs;
    InputsOf(list, inputs);
    ASSERT_EQ(inputs.size(), live.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        for (int object : live[i]) {
            auto item = HevKrMakeRef<HevKrBRepAccess>();
            item->SetFeatureInfo(Ref(objects[static_cast<std::size_t>(object)]).Get());
            ASSERT_TRUE(inputs[i]->AddBRepAccess(item.Get()));
        }
    }
    inputs.front()->SetHighlighted(true);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(op, Ref(AddSegment(350)), HevKrWString(), HevKrWString(u"Copy"));
    ASSERT_TRUE(Manager().AddFeature(definition.Get()));
    definition->SetCreationSerial(definition->GetResult().Get());
    FeatureTreeTest::FinishAsCommand(*definition);

    const auto toObjects = [&](const std::vector<std::vector<int>>& names) {
        std::vector<std::vector<const CRhinoObject*>> out;
        for (const std::vector<int>& input : names) {
            out.emplace_back();
            for (int object : input) {
                out.back().push_back(objects[static_cast<std::size_t>(object)]);
            }
        }
        return out;
    };
    struct Record {
        int kind;
        int from;
        int to;
    };
    const std::vector<std::vector<Record>> rounds = {
        {{HevKrModReplaced, a, a2}},
        {{HevKrModReplaced, b, b2}, {HevKrModReplaced, c, c2}},
        {{HevKrModReplaced, a2, a3}, {HevKrModDeleted, b2, -1}},
        {{HevKrModReplaced, d, d2}},
    };
    // The replay of each stored set, by the set's position.
    std::vector<std::vector<std::vector<int>>> stored;
    std::vector<int> replacedAway;
    int serial = 910000;
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // A set stored now (and the one the command stored at first) holds
        // what the list names now.
        ASSERT_TRUE(definition->GetParameterSets().AddSet(++serial, op->GetParameterListCell()));
        stored.resize(definition->GetParameterSets().GetSets().size(), live);
        std::vector<std::vector<std::vector<const HevKrBRepAccess*>>> itemsBefore;
        for (const HevKrObjectParameterSet& set : definition->GetParameterSets().GetSets()) {
            std::vector<HevKrFeatureInput*> held;
            InputsOf(set.list.Get(), held);
            itemsBefore.emplace_back();
            for (const HevKrFeatureInput* input : held) {
                itemsBefore.back().emplace_back();
                for (const auto& item : input->GetItems()) {
                    itemsBefore.back().back().push_back(item.Get());
                }
            }
        }
        HevKrModificationList records;
        bool named = false;
        for (const Record& record : rounds[round]) {
            records.emplace_back(record.kind, Ref(objects[static_cast<std::size_t>(record.from)]),
                                 record.to >= 0 ? Ref(objects[static_cast<std::size_t>(record.to)]) : nullptr);
            for (std::vector<int>& input : live) {
                for (std::size_t k = 0; k < input.size();) {
                    if (input[k] == record.from) {
                        named = true;
                        if (record.kind == HevKrModDeleted) {
                            input.erase(input.begin() + static_cast<std::ptrdiff_t>(k));
                            continue;
                        }
                        input[k] = record.to;
                    }
                    ++k;
                }
            }
            if (record.kind == HevKrModReplaced) {
                replacedAway.push_back(record.from);
                for (auto& set : stored) {
                    for (std::vector<int>& input : set) {
                        std::replace(input.begin(), input.end(), record.from, record.to);
                    }
                }
            }
        }
        EXPECT_EQ(definition->ApplyModifications(records), named);
        EXPECT_EQ(NamedObjects(definition->GetParameterList(), false), toObjects(live));
        const auto& sets = definition->GetParameterSets().GetSets();
        ASSERT_EQ(sets.size(), stored.size());
        for (std::size_t s = 0; s < sets.size(); ++s) {
            SCOPED_TRACE(testing::Message() << "stored set " << s);
            const auto expected = toObjects(stored[s]);
            EXPECT_EQ(NamedObjects(sets[s].list.Get(), false), expected);
            // The highlighted input lists the objects its items name, and
            // none that was replaced.
            const auto highlighted = NamedObjects(sets[s].list.Get(), true);
            ASSERT_FALSE(highlighted.empty());
            for (const CRhinoObject* object : expected.front()) {
                EXPECT_NE(std::find(highlighted.front().begin(), highlighted.front().end(), object),
                          highlighted.front().end());
            }
            for (int gone : replacedAway) {
                EXPECT_EQ(std::find(highlighted.front().begin(), highlighted.front().end(),
                                    objects[static_cast<std::size_t>(gone)]),
                          highlighted.front().end())
                    << "object " << gone;
            }
            if (round + 1 == rounds.size()) {
                // The last round names nothing: the very items stay.
                std::vector<HevKrFeatureInput*> held;
                InputsOf(sets[s].list.Get(), held);
                ASSERT_EQ(held.size(), itemsBefore[s].size());
                for (std::size_t i = 0; i < held.size(); ++i) {
                    std::vector<const HevKrBRepAccess*> items;
                    for (const auto& item : held[i]->GetItems()) {
                        items.push_back(item.Get());
                    }
                    EXPECT_EQ(items, itemsBefore[s][i]) << "input " << i;
                }
            }
        }
    }
    ASSERT_TRUE(Manager().RemoveFeature(definition.Get(), false, false));
}

// What the command line says about a feature whose input was deleted, in
// both languages: the feature's name and the object's in their places.
TEST(FeatureInputRemovalMessages, EveryKeyHasItsTextInBothLanguages) {
    const char* const keys[] = {"FeatureRebuiltWithout", "FeatureNotRebuiltWithout", "FeatureNoLongerParametric"};
    for (const char* language : {"english", "german"}) {
        SetNlsFolder(FifMessagesFolder(language));
        for (const char* key : keys) {
            HevKrWString raw;
            ASSERT_TRUE(GetNlsText("HevKrFeatureNLS", key, raw)) << language << " " << key;
            HevKrWString text;
            FormatNlsText("HevKrFeatureNLS", key, {HevKrWString(u"Trim.1"), HevKrWString(u"Side")}, text);
            const std::u16string said = text.ToStdWString();
            EXPECT_NE(said.find(u"Trim.1"), std::u16string::npos) << language << " " << key;
            EXPECT_NE(said.find(u"Side"), std::u16string::npos) << language << " " << key;
            EXPECT_EQ(said.find(u"/P0"), std::u16string::npos) << language << " " << key;
        }
    }
    SetNlsFolder(FifMessagesFolder("english"));
}

}  // namespace

// Trees of features over segments (a chain, each over the result before; a
// fan over the root's result; a lattice, each over the results of the two
// before), changed at the root's input and then at the result in the
// middle, the updates run, undone and redone. After each step every input
// and every stored parameter set names the objects the tree's own shape
// gives (the root's current input, the current results of the features it
// is over); an item a stored set shared with the feature's list before a
// hand-over is shared after it, with its body found; each update rebuilds
// exactly the features below the change; an undo brings back every result
// and a redo the results of the update.
TEST_F(FeatureInputsFollow, HandedOverItemsStaySharedWithTheStoredSetsAndNameTheTreesObjects) {
    // Every pass until nothing is left, as a large tree is updated.
    const HevKrRefPtr<HevKrParUIValue> updateAll =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"UpdateAll"));
    ASSERT_TRUE(updateAll);
    const bool updateAllBefore = updateAll->GetBool();
    updateAll->SetBool(true);
    struct Restore {
        const HevKrRefPtr<HevKrParUIValue>& option;
        bool value;
        ~Restore() { option->SetBool(value); }
    } restore{updateAll, updateAllBefore};
    enum class Shape { chain, fan, lattice };
    for (const Shape shape : {Shape::chain, Shape::fan, Shape::lattice}) {
        for (const int count : {5, 8}) {
            SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(shape) << ", " << count << " features");
            Manager().SetAutomaticUpdate(true);
            CRhinoObject* x = AddSegment(0);
            std::vector<HevKrRefPtr<HevKrFeatureDefinition>> tree;
            // The features' positions each one is over (-1: the root's input).
            std::vector<std::vector<int>> over;
            for (int i = 0; i < count; ++i) {
                std::vector<int> parents;
                if (i == 0) {
                    parents = {-1};
                } else if (shape == Shape::fan) {
                    parents = {0};
                } else if (shape == Shape::lattice && i >= 2) {
                    parents = {i - 1, i - 2};
                } else {
                    parents = {i - 1};
                }
                auto op = HevKrMakeRef<FeatureTreeTest::CopyOperator>("f" + std::to_string(i));
                for (int parent : parents) {
                    auto item = HevKrMakeRef<HevKrBRepAccess>();
                    item->SetFeatureInfo(
                        Ref(parent < 0 ? x : Live(tree[static_cast<std::size_t>(parent)])).Get());
                    ASSERT_TRUE(op->input->AddBRepAccess(item.Get()));
                }
                auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
                definition->Init(op, Ref(AddSegment(1.0 + i)), HevKrWString(), HevKrWString(u"Copy"));
                ASSERT_TRUE(Manager().AddFeature(definition.Get()));
                definition->SetCreationSerial(definition->GetResult().Get());
                FeatureTreeTest::FinishAsCommand(*definition);
                tree.push_back(definition);
                over.push_back(parents);
            }
            const CRhinoObject* root = x;
            // What the tree's shape says each feature's input names.
            const auto expectedInputs = [&](std::size_t i) {
                std::vector<const CRhinoObject*> objects;
                for (int parent : over[i]) {
                    objects.push_back(parent < 0 ? root : Live(tree[static_cast<std::size_t>(parent)]));
                }
                return objects;
            };
            // Every stored item whose item the list also holds, by position.
            const auto sharedItems = [&](std::size_t i) {
                std::vector<std::pair<std::size_t, std::size_t>> shared;
                std::vector<const CRhinoObject*> objects;
                std::vector<const HevKrBRepAccess*> live;
                ItemsOf(tree[i]->GetParameterList(), objects, live);
                const auto& sets = tree[i]->GetParameterSets().GetSets();
                for (std::size_t s = 0; s < sets.size(); ++s) {
                    std::vector<const CRhinoObject*> storedObjects;
                    std::vector<const HevKrBRepAccess*> stored;
                    ItemsOf(sets[s].list.Get(), storedObjects, stored);
                    for (std::size_t k = 0; k < stored.size() && k < live.size(); ++k) {
                        if (stored[k] == live[k]) {
                            shared.emplace_back(s, k);
                        }
                    }
                }
                return shared;
            };
            const auto check = [&](const char* step,
                                   const std::vector<std::vector<std::pair<std::size_t, std::size_t>>>& sharedBefore) {
                SCOPED_TRACE(step);
                for (std::size_t i = 0; i < tree.size(); ++i) {
                    SCOPED_TRACE(testing::Message() << "feature " << i);
                    EXPECT_EQ(tree[i]->GetStatus(), 0);
                    ASSERT_NE(Live(tree[i]), nullptr);
                    const std::vector<const CRhinoObject*> expected = expectedInputs(i);
                    std::vector<const CRhinoObject*> objects;
                    std::vector<const HevKrBRepAccess*> live;
                    ItemsOf(tree[i]->GetParameterList(), objects, live);
                    EXPECT_EQ(objects, expected);
                    const auto& sets = tree[i]->GetParameterSets().GetSets();
                    ASSERT_FALSE(sets.empty());
                    for (std::size_t s = 0; s < sets.size(); ++s) {
                        std::vector<const CRhinoObject*> storedObjects;
                        std::vector<const HevKrBRepAccess*> stored;
                        ItemsOf(sets[s].list.Get(), storedObjects, stored);
                        EXPECT_EQ(storedObjects, expected) << "stored set " << s;
                    }
                    for (const auto& [s, k] : sharedBefore[i]) {
                        std::vector<const CRhinoObject*> storedObjects;
                        std::vector<const HevKrBRepAccess*> stored;
                        ItemsOf(sets[s].list.Get(), storedObjects, stored);
                        ASSERT_LT(k, stored.size());
                        ASSERT_LT(k, live.size());
                        EXPECT_EQ(stored[k], live[k]) << "stored set " << s << ", item " << k;
                        HevKrRefPtr<HevKrTopObject> body;
                        HevKrRefPtr<HevKrTopCell> cell;
                        stored[k]->GetTopObjects(body, cell);
                        EXPECT_TRUE(body) << "stored set " << s << ", item " << k;
                    }
                }
            };
            const auto allShared = [&] {
                std::vector<std::vector<std::pair<std::size_t, std::size_t>>> shared;
                for (std::size_t i = 0; i < tree.size(); ++i) {
                    shared.push_back(sharedItems(i));
                }
                return shared;
            };
            const auto results = [&] {
                std::vector<const CRhinoObject*> objects;
                for (const auto& definition : tree) {
                    objects.push_back(Live(definition));
                }
                return objects;
            };
            // How many features lie below the position (-1: the root's
            // input), by the test's own walk of the shape.
            const auto below = [&](int start) {
                std::vector<bool> reached(tree.size(), false);
                for (std::size_t i = 0; i < tree.size(); ++i) {
                    for (int parent : over[i]) {
                        reached[i] = reached[i] || parent == start ||
                                     (parent >= 0 && reached[static_cast<std::size_t>(parent)]);
                    }
                }
                return static_cast<std::size_t>(std::count(reached.begin(), reached.end(), true));
            };
            check("as made", allShared());
            ASSERT_FALSE(allShared().front().empty());

            // The root's input replaced by the host: the whole tree follows.
            std::vector<const CRhinoObject*> before = results();
            auto shared = allShared();
            FeatureTreeTest::BuildLog().clear();
            CRhinoObject* moved = ReplaceByHost(x, ON_LineCurve(ON_3dPoint(-1, 0, 0), ON_3dPoint(-1, 1, 0)));
            ASSERT_NE(moved, nullptr);
            zh::App::RunIdle();
            root = moved;
            EXPECT_EQ(FeatureTreeTest::BuildLog().size(), below(-1));
            check("root changed", shared);
            std::vector<const CRhinoObject*> after = results();

            // The result in the middle replaced as a command saving over it
            // would: the features below it follow.
            const std::size_t middle = tree.size() / 2;
            shared = allShared();
            FeatureTreeTest::BuildLog().clear();
            CRhinoObject* y = AddSegment(-2);
            HevKrRefPtr<HevKrFeatureInfo> cell = Ref(Live(tree[middle]));
            ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(Ref(y)->GetTopObject().Get(), cell, 0,
                                                                    HevKrWString(u"Move")));
            zh::App::RunIdle();
            EXPECT_EQ(FeatureTreeTest::BuildLog().size(), below(static_cast<int>(middle)));
            check("middle changed", shared);

            // The middle change undone and redone, then the root's.
            const std::vector<const CRhinoObject*> afterMiddle = results();
            ASSERT_TRUE(Doc()->Undo());
            EXPECT_EQ(results(), after);
            ASSERT_TRUE(Doc()->Redo());
            EXPECT_EQ(results(), afterMiddle);
            ASSERT_TRUE(Doc()->Undo());
            ASSERT_TRUE(Doc()->Undo());
            EXPECT_EQ(results(), before);
            root = x;
            check("both undone", allShared());
            ASSERT_TRUE(Doc()->Redo());
            root = moved;
            EXPECT_EQ(results(), after);
            check("root change redone", allShared());

            for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
                ASSERT_TRUE(Manager().RemoveFeature(it->Get(), false, false));
            }
        }
    }
}

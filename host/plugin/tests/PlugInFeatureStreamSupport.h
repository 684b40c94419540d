// Test support of the stored features the plug-in's creator makes: a
// stream fixture whose feature manager uses that creator, the block read
// back and compared with what was stored, and a fixture that saves and
// opens whole documents through the document hooks.
#pragma once

#include "framework/HevKrErrorMessage.h"
#include "host/plugin/RynCreators.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "platform/host/document/zh_document_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace PlugInStreamTest {

// The stream fixture with the plug-in's creator behind the feature manager.
class PlugInFeatureFixture : public StreamFixture {
protected:
    void SetUp() override {
        StreamFixture::SetUp();
        Manager().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
    }

    // The first definition of the type; null without one.
    static HevKrFeatureDefinition* FindDefinition(const char16_t* type) {
        for (const auto& d : Manager().GetDefinitions()) {
            if (d && d->GetTypeName() == HevKrWString(type)) return d.Get();
        }
        return nullptr;
    }

    // The definition when the manager holds exactly one.
    static HevKrFeatureDefinition* OnlyDefinition() {
        const auto& definitions = Manager().GetDefinitions();
        return definitions.size() == 1 ? definitions.front().Get() : nullptr;
    }

    // Builds the definition as the feature tree's update does.
    static void Update(HevKrFeatureDefinition* definition) {
        definition->SetStatus(1);
        Manager().UpdateFeature(definition);
    }

    // Writes the block of the stored feature of the type, empties the
    // managers and reads the bytes back: the feature read, with the values
    // stored, and the same bytes written again. Null (after a failure) when
    // nothing was stored or nothing came back.
    HevKrFeatureDefinition* ReadBackStored(const char16_t* type) {
        HevKrFeatureDefinition* original = FindDefinition(type);
        EXPECT_NE(original, nullptr);
        if (original == nullptr) return nullptr;
        const std::string stored = DumpList(original->GetParameterList());
        EXPECT_FALSE(stored.empty());
        bool ok = false;
        const std::vector<std::uint8_t> bytes = WriteBlock(&ok);
        EXPECT_TRUE(ok);
        ResetManagers();
        EXPECT_TRUE(Manager().GetDefinitions().empty());
        bool read = false;
        ReadBlock(bytes, &read);
        EXPECT_TRUE(read);
        HevKrFeatureDefinition* back = FindDefinition(type);
        EXPECT_NE(back, nullptr);
        if (back == nullptr) return nullptr;
        EXPECT_EQ(DumpList(back->GetParameterList()), stored);
        EXPECT_EQ(WriteBlock(), bytes);
        return back;
    }
};

// The same with the document hooks registered, so that saving and opening
// a document carries the block; the messages are cleared around each test.
class PlugInDocumentFixture : public PlugInFeatureFixture {
protected:
    void SetUp() override {
        PlugInFeatureFixture::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        ASSERT_TRUE(HevKrDocumentHooks::Register());
    }
    void TearDown() override {
        HevKrDocumentHooks::Unregister();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        PlugInFeatureFixture::TearDown();
    }

    // Saves the document and opens the bytes in a new one; the managers are
    // emptied first, as a closed document leaves them.
    static CRhinoDoc* Reopen(CRhinoDoc& doc, std::vector<std::uint8_t>& file) {
        file.clear();
        EXPECT_TRUE(zh::WriteDocumentBytes(doc, file));
        ResetStoredManagers();
        CRhinoDoc* opened = zh::App::NewDocument();
        zh::DocumentFileReport report;
        EXPECT_TRUE(zh::ReadDocumentBytes(*opened, file.data(), file.size(), report));
        EXPECT_TRUE(report.messages.empty());
        return opened;
    }

    // Saves the document with its only feature and opens it (doc becomes
    // the opened document, file its bytes): the feature read back, of the
    // type, with the values stored; a save of the opened document gives the
    // same bytes. Null after a failure.
    static HevKrRefPtr<HevKrFeatureDefinition> ReopenStored(CRhinoDoc*& doc, std::vector<std::uint8_t>& file,
                                                            const HevKrWString& type) {
        HevKrRefPtr<HevKrFeatureDefinition> none;
        HevKrFeatureDefinition* original = OnlyDefinition();
        EXPECT_NE(original, nullptr);
        if (original == nullptr) return none;
        const std::string stored = DumpList(original->GetParameterList());
        doc = Reopen(*doc, file);
        HevKrRefPtr<HevKrFeatureDefinition> definition(OnlyDefinition());
        EXPECT_TRUE(definition);
        if (!definition) return none;
        EXPECT_TRUE(definition->GetTypeName() == type);
        EXPECT_EQ(DumpList(definition->GetParameterList()), stored);
        std::vector<std::uint8_t> again;
        EXPECT_TRUE(zh::WriteDocumentBytes(*doc, again));
        EXPECT_TRUE(again == file);
        return definition;
    }

    // The live (not deleted) object of the document with the id.
    static const CRhinoObject* Live(CRhinoDoc& doc, const ON_UUID& id) {
        for (const CRhinoObject* object : doc.ObjectTable()) {
            if (object != nullptr && !object->IsDeleted() && object->ModelObjectId() == id) return object;
        }
        return nullptr;
    }
    static const CRhinoObject* Live(CRhinoDoc* doc, const ON_UUID& id) { return Live(*doc, id); }

    // The number of live (not deleted) objects of the document.
    static std::size_t LiveCount(CRhinoDoc& doc) {
        std::size_t n = 0;
        for (const CRhinoObject* object : doc.ObjectTable()) n += (object != nullptr && !object->IsDeleted()) ? 1 : 0;
        return n;
    }

    // Deletes the object while nobody watches the document, so that the
    // stored references still name it; watched again afterwards. Whether
    // the object was deleted.
    static bool DeleteUnwatched(CRhinoDoc& doc, const CRhinoObject* object) {
        HevKrDocumentEventWatcher::Instance().Stop();
        const bool deleted = doc.DeleteObject(CRhinoObjRef(object));
        HevKrDocumentEventWatcher::Instance().Start();
        Manager().SubscribeToWatcher();
        return deleted;
    }

    // Stores a feature of the type under the name as a document keeps it:
    // the definition the feature manager makes through the plug-in's
    // creator, its operator of the class, the values `fill` sets in the
    // operator's list, added to the manager without a result yet. Null
    // after a failure.
    template <class Operator>
    static HevKrRefPtr<HevKrFeatureDefinition> StoreFeature(const char16_t* name, const char16_t* type,
                                                            const std::function<void(HevKrParList&)>& fill) {
        HevKrRefPtr<HevKrFeatureDefinition> definition(Manager().CreateFeatureDefinition(
            HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(name), HevKrWString(type)));
        EXPECT_TRUE(definition);
        if (!definition) return definition;
        HevKrBuildOperator* op = definition->GetOperator().Get();
        EXPECT_TRUE(HevKrIsA<Operator>(op));
        fill(*op->GetParameterList());
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        return definition;
    }

    // Replaces the live object of the id by the brep in one undo record,
    // with the automatic update off, and lets the idle run: the definition
    // is then out of date. The tree's update (mode 3) builds it again, as
    // one undo step of its own; the automatic update stays off.
    static void ReplaceAndUpdate(CRhinoDoc* doc, const ON_UUID& id, const ON_Brep& brep,
                                 HevKrFeatureDefinition* definition) {
        ASSERT_NE(Live(doc, id), nullptr);
        Manager().SetAutomaticUpdate(false);
        {
            const unsigned int record = doc->BeginUndoRecordEx(u"Move");
            ASSERT_NE(doc->ReplaceObject(CRhinoObjRef(Live(doc, id)), brep), nullptr);
            doc->EndUndoRecord(record);
        }
        zh::App::RunIdle();
        EXPECT_NE(definition->GetStatus(), 0);
        const int records = doc->UndoRecordCount();
        Manager().UpdateFeatures(true, 3);
        EXPECT_EQ(doc->UndoRecordCount(), records + 1);
        EXPECT_EQ(definition->GetStatus(), 0);
    }

    // Builds the only definition, deletes its input while nobody watches
    // (the stored reference still names it) and updates again: the update
    // fails, the feature stays, its last result is the one built before and
    // the document holds as many objects.
    static void CheckUpdateWithoutInputKeepsResult(CRhinoDoc& doc, const CRhinoObject* input) {
        Update(OnlyDefinition());
        ASSERT_EQ(OnlyDefinition()->GetStatus(), 0);
        ASSERT_TRUE(OnlyDefinition()->GetResult() && OnlyDefinition()->GetResult()->GetObject());
        const ON_UUID resultId = OnlyDefinition()->GetResult()->GetObject()->ModelObjectId();

        ASSERT_TRUE(DeleteUnwatched(doc, input));
        const std::size_t objects = LiveCount(doc);

        Update(OnlyDefinition());
        EXPECT_NE(OnlyDefinition()->GetStatus(), 0);
        EXPECT_EQ(Manager().GetFeatureCount(), 1);
        ASSERT_TRUE(OnlyDefinition()->GetResult() && OnlyDefinition()->GetResult()->GetObject());
        EXPECT_TRUE(OnlyDefinition()->GetResult()->GetObject()->ModelObjectId() == resultId);
        EXPECT_EQ(LiveCount(doc), objects);
    }
};

}  // namespace PlugInStreamTest

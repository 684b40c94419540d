// Test support of features kept in a document: an operator that records its
// build modes, a creator of a few rows as the plug-in's creator gives them,
// a feature built as a command builds it (one undo record), and a document
// saved and opened again with its feature compared to what was stored.
#pragma once

#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_file.h"
#include "topology/HevKrJournal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace feature_document_support {

// Wraps an operator so that the test sees the modes it was built in.
template <class Base>
class Recording : public Base {
public:
    template <class... Args>
    explicit Recording(Args... args) : Base(args...) {}
    int Execute(int mode) override {
        modes.push_back(mode);
        return Base::Execute(mode);
    }
    std::vector<int> modes;
};

// One row of a creator: the type, its code and command, and how its
// operator is made.
struct CreatorRow {
    const char16_t* type;
    int code;
    const char16_t* command;
    std::function<HevKrRefPtr<HevKrBuildOperator>()> make;
};

// The operator of the row, recording its modes.
template <class Op, class... Args>
std::function<HevKrRefPtr<HevKrBuildOperator>()> MakeRecording(Args... args) {
    return [=] { return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<Recording<Op>>(args...)); };
}

// A creator of the rows; every operator it made is kept in made.
class RowCreator : public HevKrFeatureCreator {
public:
    explicit RowCreator(std::vector<CreatorRow> rows) : m_rows(std::move(rows)) {}

    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        HevKrRefPtr<HevKrBuildOperator> op;
        const CreatorRow* row = RowOf(GetTypeCode(typeName));
        if (row == nullptr) return op;
        op = row->make();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        made.push_back(op);
        return op;
    }
    int GetTypeCode(const HevKrWString& typeName) override {
        for (const CreatorRow& row : m_rows) {
            if (typeName == HevKrWString(row.type)) return row.code;
        }
        return 0;
    }
    HevKrWString GetCommandName(const HevKrWString& typeName) override {
        const CreatorRow* row = RowOf(GetTypeCode(typeName));
        return row != nullptr ? HevKrWString(row->command) : HevKrWString();
    }
    HevKrWString GetModelingCommandName() override { return HevKrWString(u"ZorModelingCmd"); }
    HevKrWString GetTypeName(int code) override {
        const CreatorRow* row = RowOf(code);
        return row != nullptr ? HevKrWString(row->type) : HevKrWString();
    }
    int GetFlag(const HevKrWString& typeName) override { return GetTypeCode(typeName) != 0 ? 1 : 0; }

    std::vector<HevKrRefPtr<HevKrBuildOperator>> made;

private:
    const CreatorRow* RowOf(int code) const {
        if (code == 0) return nullptr;
        for (const CreatorRow& row : m_rows) {
            if (row.code == code) return &row;
        }
        return nullptr;
    }

    std::vector<CreatorRow> m_rows;
};

// The normal (not deleted) object of the document with the id.
inline const CRhinoObject* FindLive(CRhinoDoc* doc, const ON_UUID& id) {
    CRhinoObjectIterator it(*doc, CRhinoObjectIterator::normal_objects);
    for (const CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        if (object->ModelObjectId() == id) return object;
    }
    return nullptr;
}

// Builds the operator as a command builds it: in one undo record named
// record, the result saved as a new object named resultName and kept as a
// feature named name. The feature; null after a failure.
inline HevKrRefPtr<HevKrFeatureDefinition> BuildAsCommand(CRhinoDoc& doc, const HevKrRefPtr<HevKrBuildOperator>& op,
                                                          const char16_t* type, const char16_t* name,
                                                          const char16_t* resultName, const char16_t* record) {
    HevKrRefPtr<HevKrFeatureDefinition> none;
    const int steps = doc.UndoRecordCount();
    const unsigned int serial = doc.BeginUndoRecordEx(record);
    const int built = op->Execute(0);
    EXPECT_EQ(built, 0);
    HevKrRefPtr<HevKrFeatureInfo> result;
    const bool saved = built == 0 &&
        HevKrPartDocument::GetCurrent()->SaveResult(op->GetResult().Get(), result, 0, HevKrWString(resultName));
    EXPECT_TRUE(saved && result);
    if (!saved || !result) {
        doc.EndUndoRecord(serial);
        return none;
    }
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(op, result, HevKrWString(name), HevKrWString(type));
    const bool added = HevKrFeatureManager::Instance().AddFeature(definition.Get());
    EXPECT_TRUE(added);
    if (!added) {
        doc.EndUndoRecord(serial);
        return none;
    }
    definition->SetCreationSerial(definition->GetResult().Get());
    FeatureTreeTest::FinishAsCommand(*definition);
    doc.EndUndoRecord(serial);
    EXPECT_EQ(doc.UndoRecordCount(), steps + 1);
    return definition;
}

// Saves the document with the definition (which is let go), empties the
// managers and opens the bytes in a new document (given in opened): the
// one feature read, of the type, whose operator the creator made, with the
// stored values; a second save gives the same bytes. Null after a failure.
inline HevKrRefPtr<HevKrFeatureDefinition> SaveAndReopen(CRhinoDoc& doc,
                                                         HevKrRefPtr<HevKrFeatureDefinition>& definition,
                                                         RowCreator& creator, const char16_t* type,
                                                         CRhinoDoc** opened = nullptr) {
    HevKrRefPtr<HevKrFeatureDefinition> none;
    const std::string stored = PlugInStreamTest::DumpList(definition->GetParameterList());
    std::vector<std::uint8_t> file;
    EXPECT_TRUE(zh::WriteDocumentBytes(doc, file));
    definition.Reset();
    creator.made.clear();
    PlugInStreamTest::ResetStoredManagers();
    CRhinoDoc* reopened = zh::App::NewDocument();
    if (opened != nullptr) *opened = reopened;
    zh::DocumentFileReport report;
    EXPECT_TRUE(zh::ReadDocumentBytes(*reopened, file.data(), file.size(), report));
    EXPECT_TRUE(report.messages.empty());
    EXPECT_EQ(HevKrFeatureManager::Instance().GetDefinitions().size(), 1u);
    if (HevKrFeatureManager::Instance().GetDefinitions().size() != 1) return none;
    HevKrRefPtr<HevKrFeatureDefinition> back = HevKrFeatureManager::Instance().GetDefinitions().front();
    EXPECT_TRUE(back->GetTypeName() == HevKrWString(type));
    EXPECT_EQ(creator.made.size(), 1u);
    if (creator.made.size() != 1) return none;
    EXPECT_EQ(back->GetOperator().Get(), creator.made.front().Get());
    EXPECT_EQ(PlugInStreamTest::DumpList(back->GetParameterList()), stored);
    std::vector<std::uint8_t> again;
    EXPECT_TRUE(zh::WriteDocumentBytes(*reopened, again));
    EXPECT_TRUE(again == file);
    return back;
}

}  // namespace feature_document_support

/*
 * Saves the model's state into the host document's archive as a flat run of records, each opened
 * by a text tag, and rebuilds the state from such a run. The writer goes through eight fixed steps
 * and rolls back what fails, so that one bad item costs no more than itself. The reader takes one
 * tag after another, hands the record to its manager's reader and, when a record is damaged,
 * searches ahead for the next known tag. Both sides meet in the parameter lists, nested records
 * whose entries are matched by name, so a file can hold parameters that the current operators
 * lack. Errors are collected through PostStreamError, and one report is enough to make Read answer
 * false. The hooks at the end connect both classes to the host, with a new writer or reader for
 * each call.
 */
#include "model/document/HevKrDocumentIO.h"
#include "framework/HevKrUserFile.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrDisplayList.h"
#include "model/document/HevKrDisplayListOperator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrHostUtilities.h"
#include "model/document/HevKrPlugInStream.h"
#include "model/document/HevKrView.h"
#include "model/document/HevKrViewManager.h"
#include "model/document/HevKrViewOperator.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrAnalysisOperator.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrDisplayListManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "kernel/primitives/KrxFiniteGeometry.h"
#include "platform/host/archive/opennurbs_archive.h"
#include "platform/host/document/zh_plugin_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

using namespace HevKrPlugInStream;

namespace {

// The group under which the message handler gets the three keys below.
const char* const kMessageGroup = "ZorFeatureNLS";
// Posted with the tag number of the record that failed.
const char* const kReadError = "PlugInReadError";
// Posted with the number of the failed step of Write, 1 to 8, and not with a tag number.
const char* const kWriteError = "PlugInWriteError";
// Definitions of types this release cannot make: told once per read, with
// their number, after the whole block was read.
const char* const kUnknownFeatures = "PlugInUnknownFeatures";

// Value categories and the fields they store. 23 (narrow-text lists) and 40
// (narrow text) carry their values too, so that no stored parameter loses
// its value; 2 (pointers) and 29 (untyped) have nothing to store.
enum Category : int {
    // These numbers are part of the stored form: WriteHeader puts a parameter's category into the
    // file, and ReadValueBody picks the field to read by it. They must also match what GetCategory
    // answers, since both switches compare against it.
    CatBool = 0,
    CatInt = 1,
    CatPointer = 2,
    CatDouble = 3,
    CatWString = 4,
    CatBools = 18,
    CatInts = 19,
    CatDoubles = 20,
    CatStdStrings = 23,
    CatWStrings = 24,
    // 25 to 27 belong to inputs, lists and arrays, which have tags and bodies of their own.
    // WriteParameterValue refuses them, because a value entry with such a category would have no
    // field that ReadValueBody could read back.
    CatInput = 25,
    CatList = 26,
    CatArray = 27,
    CatUntyped = 29,
    CatString = 40
};

// Tells the tags that can open an entry inside a parameter list. ReadListEntries takes any other
// tag except the end tag as a sign that the list was cut short, and ReadOptionalList refuses an
// entry that stands where a list or a new record should start.
bool IsEntryTag(int tag) {
    return tag == TagParVal || tag == TagParList || tag == TagParArray || tag == TagFeatureInput;
}

}  // namespace

// ---------------------------------------------------------------- reports

HevKrDocumentIO::~HevKrDocumentIO() = default;

// Keeps the report in m_reports and shows it to the user. The stored report matters beyond the
// message: Read answers true only while the reports are empty, so a call made during reading turns
// the result of the whole read to false.
void HevKrDocumentIO::PostStreamError(const char* key, int number) {
    m_reports.push_back({key, number});
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    // The number travels as the message's one text argument.
    auto message = HevKrMakeRef<HevKrErrorMessage>(key, kMessageGroup, std::vector<HevKrWString>{HevKrWString(number)},
                                                   3);
    // The same message object is first added to the handler and then published.
    handler->AddMessage(message);
    handler->PublishMessage(message, true);
}

// ---------------------------------------------------------------- writer

HevKrDocumentWriter::HevKrDocumentWriter(HevKrArchiveWriter& archive) : m_archive(archive) {}

// Runs all eight steps even when one fails, so a failure in the analyses does not cost the views.
// The order matters to the reader: the version comes first because AfterListRead needs it for the
// lists that follow, and the end tag comes last because ReadRecords stops there. Answers true only
// if no step failed and no parameter was left out.
bool HevKrDocumentWriter::Write() {
    bool all = true;
    for (int step = 1; step <= 8; ++step) {
        // Cleared for each step, because WriteParameterList sets it for a child it leaves out
        // while still answering true. Without the reset, one lost parameter in step 3 would have
        // steps 4 to 8 reported as well.
        m_stepFailed = false;
        const std::uint64_t start = m_archive.Position();
        bool ok = false;
        switch (step) {
            case 1:
                ok = WriteTag(TagVersion) && m_archive.WriteInt(kCurrentVersion);
                break;
            case 2:
                ok = WriteTag(TagBuildId) && m_archive.WriteText(std::string(BuildId()));
                break;
            case 3:
                ok = WriteFeatureManager();
                break;
            case 4:
                ok = WriteAnalysisManager();
                break;
            case 5:
                ok = WriteCPlaneAttributes();
                break;
            case 6:
                ok = WriteDisplayListManager();
                break;
            case 7:
                ok = WriteViewManager();
                break;
            default:
                // ReadRecords reports an archive that runs out before this tag, even if everything
                // before it was read.
                ok = WriteTag(TagEnd);
                break;
        }
        // The flat steps 1, 2, 5 and 8 do not undo their own partial output, so it is done here; a
        // tag without its fields would otherwise stay in the archive. The manager steps 3, 4, 6
        // and 7 roll back item by item themselves. Rolling them back here too would throw away the
        // items that were written well.
        if (!ok && (step <= 2 || step == 5 || step == 8)) {
            m_archive.Rollback(start);
        }
        // Either sign counts: a step that answered false, or one that succeeded but lost a
        // parameter on the way. The step number goes into the message, so a definition that could
        // not be written shows as 3.
        if (!ok || m_stepFailed) {
            PostStreamError(kWriteError, step);
            all = false;
        }
    }
    return all;
}

// Stores a tag as text, which ReadTag reads back as a four-byte length and the name's bytes.
// Numbers without a name and TagParType are refused, and the caller's chain of writes then ends
// there.
bool HevKrDocumentWriter::WriteTag(int tag) {
    const char* name = TagName(tag);
    return name != nullptr && tag != TagParType && m_archive.WriteText(std::string(name));
}

// Writes the tag, the update level, the number of definitions and then the definitions. They are
// filtered before the count is written, so the count covers the definitions that will be tried and
// not the whole list of the manager.
bool HevKrDocumentWriter::WriteFeatureManager() {
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    // A copy: writing must not see the list change under it.
    const HevKrFeatureManager::DefinitionList definitions = manager.GetDefinitions();
    // Plain pointers into the copy above, which has to stay alive until the last definition is
    // written.
    std::vector<HevKrFeatureDefinition*> stored;
    stored.reserve(definitions.size());
    for (const auto& definition : definitions) {
        if (definition && manager.IsStoredType(definition->GetTypeName())) {
            stored.push_back(definition.Get());
        }
    }
    const std::uint64_t start = m_archive.Position();
    // Tag, level and count stand or fall together. ReadFeatureManager expects both numbers right
    // after the tag and would take other bytes for them.
    if (!WriteTag(TagFeatureManager) || !m_archive.WriteInt(manager.GetUpdateLevel()) ||
        !m_archive.WriteInt(static_cast<int>(stored.size()))) {
        m_archive.Rollback(start);
        return false;
    }
    // Every definition is tried; one that cannot be written is left out
    // whole and the reader finds the next one (the count then promises more
    // records than follow, which the reader allows).
    bool ok = true;
    for (HevKrFeatureDefinition* definition : stored) {
        if (!WriteFeatureDefinition(definition)) {
            ok = false;
        }
    }
    return ok;
}

// Writes one definition: tag, type name, name, result, status, two flags, serial number and, if
// there is one, the operator's parameter list. ReadFeatureDefinition reads the fields in this same
// order without any field marks, so a change here needs the matching change there. A failure
// anywhere removes the whole record.
bool HevKrDocumentWriter::WriteFeatureDefinition(HevKrFeatureDefinition* definition) {
    const std::uint64_t start = m_archive.Position();
    // The null test comes first and ok stays false after it. The chains below start with ok, so a
    // null definition is never dereferenced.
    bool ok = definition != nullptr && WriteTag(TagFeatureDef) && m_archive.WriteWideText(definition->GetTypeName()) &&
              m_archive.WriteWideText(definition->GetName());
    if (ok) {
        // A definition without a result still fills the place of one, with an array of count 0.
        // ReadResultReference reads that as an empty result, and the status that follows is found
        // where it is expected.
        if (definition->HasResult()) {
            ok = WriteTag(TagFeatureInfo) && m_archive.WriteReference(definition->GetResult().Get());
        } else {
            ok = WriteTag(TagFeatureInfoArray) && m_archive.WriteInt(0);
        }
    }
    // The record has two flag fields here and the reader reads two. Writing one would shift the
    // serial number and all that comes after it.
    ok = ok && m_archive.WriteInt(definition->GetStatus()) && m_archive.WriteBool(definition->IsParametric()) &&
         m_archive.WriteBool(definition->IsParametric()) && m_archive.WriteLong(definition->GetSerialNumber());
    // No mark says whether a list follows. The reader looks at the next tag instead: TagParList
    // means a list, anything else belongs to what comes after this definition.
    if (ok && definition->GetOperator() && definition->GetOperator()->GetParameterList() != nullptr) {
        ok = WriteParameterList(definition->GetOperator()->GetParameterList(), 0);
    }
    if (!ok) {
        m_archive.Rollback(start);
    }
    return ok;
}

// Works like WriteFeatureManager, without an update level. An analysis is stored if the analysis
// creator gives its type a flag other than 0; with no creator nothing passes, and the record is
// written with count 0.
bool HevKrDocumentWriter::WriteAnalysisManager() {
    HevKrAnalysisManager& manager = HevKrAnalysisManager::Instance();
    const HevKrAnalysisManager::DefinitionList analyses = manager.GetAnalyses();
    const HevKrRefPtr<HevKrAnalysisCreator>& creator = manager.GetAnalysisCreator();
    std::vector<HevKrAnalysisDefinition*> stored;
    for (const auto& analysis : analyses) {
        if (analysis && creator && creator->GetFlag(analysis->GetTypeName()) != 0) {
            stored.push_back(analysis.Get());
        }
    }
    const std::uint64_t start = m_archive.Position();
    if (!WriteTag(TagAnalysisManager) || !m_archive.WriteInt(static_cast<int>(stored.size()))) {
        m_archive.Rollback(start);
        return false;
    }
    bool ok = true;
    // A failed analysis does not end the loop. It removes its own bytes, and the ones after it are
    // still written.
    for (HevKrAnalysisDefinition* analysis : stored) {
        if (!WriteAnalysisDefinition(analysis)) {
            ok = false;
        }
    }
    return ok;
}

// The status is written on both sides of the visible flag, and ReadAnalysisDefinition sets it
// twice in the same order. Both fields have to stay for the serial number to be found.
bool HevKrDocumentWriter::WriteAnalysisDefinition(HevKrAnalysisDefinition* analysis) {
    const std::uint64_t start = m_archive.Position();
    bool ok = WriteTag(TagAnalysisDef) && m_archive.WriteWideText(analysis->GetTypeName()) &&
              m_archive.WriteWideText(analysis->GetName()) && m_archive.WriteInt(analysis->GetStatus()) &&
              m_archive.WriteBool(analysis->IsVisible()) && m_archive.WriteInt(analysis->GetStatus()) &&
              m_archive.WriteLong(analysis->GetSerialNumber());
    if (ok && analysis->GetParameterList() != nullptr) {
        ok = WriteParameterList(analysis->GetParameterList(), 0);
    }
    if (!ok) {
        m_archive.Rollback(start);
    }
    return ok;
}

bool HevKrDocumentWriter::WriteCPlaneAttributes() {
    // The flags of view planes and named planes apart, and the current plane
    // by its kind, so that a document opened with another number of views
    // gets each flag back on its own plane.
    const HevKrCPlanesState state = HevKrCPlanesManagerImpl::Instance().GetStoredState();
    // Undoes nothing itself when a field fails; Write rolls the whole step back.
    // ReadCPlaneAttributes expects the six parts in this order.
    return WriteTag(TagCPlaneAttr) && m_archive.WriteBools(state.viewVisibility) &&
           m_archive.WriteBools(state.namedVisibility) && m_archive.WriteInt(state.currentKind) &&
           m_archive.WriteInt(state.currentIndex) && m_archive.WriteBool(state.show);
}

// The common form of display lists and views: tag, number and an optional parameter list. Without
// a list the record ends after the number, and the reader leaves the item on the shared default.
bool HevKrDocumentWriter::WriteOperatorRecord(int tag, std::int32_t serial, const HevKrBuildOperator* op) {
    const std::uint64_t start = m_archive.Position();
    bool ok = WriteTag(tag) && m_archive.WriteLong(serial);
    if (ok && op != nullptr && op->GetParameterList() != nullptr) {
        ok = WriteParameterList(op->GetParameterList(), 0);
    }
    if (!ok) {
        m_archive.Rollback(start);
    }
    return ok;
}

// Writes the tag, the number of lists and one operator record per list. All lists are stored;
// unlike features and analyses they pass no type filter.
bool HevKrDocumentWriter::WriteDisplayListManager() {
    const HevKrDisplayListManager::ListVector lists = HevKrDisplayListManager::GetInstance().GetLists();
    const std::uint64_t start = m_archive.Position();
    if (!WriteTag(TagDisplayListManager) || !m_archive.WriteInt(static_cast<int>(lists.size()))) {
        m_archive.Rollback(start);
        return false;
    }
    bool ok = true;
    for (const auto& list : lists) {
        // An empty entry counts as a failed record and the loop goes on. The operator is passed as
        // the address of a reference, so whether a parameter list follows depends on that operator
        // having one.
        if (!list || !WriteOperatorRecord(TagDisplayList, list->GetId(), &list->GetStoredOperator())) {
            ok = false;
        }
    }
    return ok;
}

// The same form and the same rules as WriteDisplayListManager, for the views.
bool HevKrDocumentWriter::WriteViewManager() {
    const HevKrViewManager::ViewList views = HevKrViewManager::GetInstance().GetViews();
    const std::uint64_t start = m_archive.Position();
    if (!WriteTag(TagViewManager) || !m_archive.WriteInt(static_cast<int>(views.size()))) {
        m_archive.Rollback(start);
        return false;
    }
    bool ok = true;
    for (const auto& view : views) {
        if (!view || !WriteOperatorRecord(TagView, view->GetId(), &view->GetStoredOperator())) {
            ok = false;
        }
    }
    return ok;
}

// Starts each list, value, array and input record with tag, kind, category and name. On reading,
// the name finds the child and the category picks a value's field, while the kind goes only into
// diagnostics. Rolls nothing back; the callers do that from their own start.
bool HevKrDocumentWriter::WriteHeader(int tag, const HevKrParBase* parameter, int category) {
    return WriteTag(tag) && m_archive.WriteInt(parameter->GetKind()) && m_archive.WriteInt(category) &&
           m_archive.WriteWideText(parameter->GetName());
}

// Writes a list as header, entries and end tag, calling itself for nested lists. It answers true
// even when children were left out, because the rest of the list is still readable. False means
// that nothing of the list remains in the archive.
bool HevKrDocumentWriter::WriteParameterList(const HevKrParList* list, int depth) {
    // The operator's own list has depth 0 and a list inside it depth 1. The reader has the same
    // limit, so nesting that is accepted here is not refused there.
    if (list == nullptr || depth > kMaxNesting) {
        return false;
    }
    const std::uint64_t start = m_archive.Position();
    if (!WriteHeader(TagParList, list, list->GetCategory())) {
        m_archive.Rollback(start);
        return false;
    }
    for (int i = 0; i < list->GetChildCount(); ++i) {
        const HevKrParBase* child = list->GetChildAt(i);
        // Such a child is passed over without a report. It is not meant to be stored, so
        // m_stepFailed stays as it is.
        if (child == nullptr || !child->IsPersistent()) {
            continue;
        }
        // The place to return to if this one child fails; the children before it stay.
        const std::uint64_t entry = m_archive.Position();
        bool written = true;
        // Each type test comes directly before the cast that relies on it. A child of none of the
        // four types writes nothing and still counts as written.
        if (HevKrIsA<HevKrParList>(child)) {
            written = WriteParameterList(static_cast<const HevKrParList*>(child), depth + 1);
        } else if (HevKrIsA<HevKrParValue>(child)) {
            written = WriteParameterValue(static_cast<const HevKrParValue*>(child));
        } else if (HevKrIsA<HevKrFeatureInput>(child)) {
            written = WriteFeatureInput(static_cast<const HevKrFeatureInput*>(child));
        } else if (HevKrIsA<HevKrParArray>(child)) {
            written = WriteParameterArray(static_cast<const HevKrParArray*>(child), depth + 1);
        }
        if (!written) {
            // The child is left out whole; the list stays complete.
            m_archive.Rollback(entry);
            // The only way Write learns of the loss, since this function goes on and answers true.
            // With five children of which the third fails, the other four and the end tag are
            // stored, and the step is reported.
            m_stepFailed = true;
        }
    }
    // ReadListEntries knows the end of a list by this tag alone, as no count of entries is stored.
    // A list that cannot be closed is therefore removed whole.
    if (!WriteTag(TagParListEnd)) {
        m_archive.Rollback(start);
        return false;
    }
    return true;
}

// Writes the header and then the one field that belongs to the category. ReadValueBody has a
// matching case for each, and a category added here needs one there: otherwise its field would be
// left in the stream and read as the next tag.
bool HevKrDocumentWriter::WriteParameterValue(const HevKrParValue* value) {
    const int category = value->GetCategory();
    if (category == CatInput || category == CatList || category == CatArray) {
        return false;  // not a value's form: the reader would lose step
    }
    const std::uint64_t start = m_archive.Position();
    bool ok = WriteHeader(TagParVal, value, category);
    if (ok) {
        switch (category) {
            case CatBool: ok = m_archive.WriteBool(value->GetBool()); break;
            case CatInt: ok = m_archive.WriteInt(value->GetInt()); break;
            case CatDouble: ok = m_archive.WriteDouble(value->GetDouble()); break;
            case CatWString: ok = m_archive.WriteWideText(value->GetWString()); break;
            case CatBools: ok = m_archive.WriteBools(value->GetBools()); break;
            case CatInts: ok = m_archive.WriteInts(value->GetInts()); break;
            case CatDoubles: ok = m_archive.WriteDoubles(value->GetDoubles()); break;
            case CatWStrings: ok = m_archive.WriteWideTexts(value->GetWStrings()); break;
            case CatString: ok = m_archive.WriteText(value->GetString()); break;
            case CatStdStrings: {
                // Stored as a count followed by the texts one by one. The loop stops at the first
                // text that fails, and the rollback below then removes the header and count too.
                const std::vector<std::string>& texts = value->GetStdStrings();
                ok = m_archive.WriteInt(static_cast<int>(texts.size()));
                for (std::size_t i = 0; ok && i < texts.size(); ++i) {
                    ok = m_archive.WriteText(texts[i]);
                }
                break;
            }
            default: break;  // nothing to store
        }
    }
    if (!ok) {
        m_archive.Rollback(start);
    }
    return ok;
}

// Writes the header, the number of elements and each element as a complete list with its own
// header and end tag. The count has to be exact because ReadArrayBody reads that many lists, so an
// element that fails takes the whole array with it.
bool HevKrDocumentWriter::WriteParameterArray(const HevKrParArray* array, int depth) {
    if (depth > kMaxNesting) {
        return false;
    }
    const std::uint64_t start = m_archive.Position();
    bool ok = WriteHeader(TagParArray, array, array->GetCategory()) && m_archive.WriteInt(array->GetCount());
    for (int i = 0; ok && i < array->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element;
        // The depth is passed on unchanged, because the caller has already added 1 for the array.
        // The elements of an array in the outermost list thus have depth 1, the same as
        // ReadArrayBody gives them.
        ok = array->GetElement(i, element) && element && WriteParameterList(element.Get(), depth);
    }
    if (!ok) {
        m_archive.Rollback(start);
    }
    return ok;
}

// Writes the header, the number of items and, for each item, one reference or one
// construction-plane index, with the pick point after it if there is one. Each item leaves
// something behind, so the count agrees with what follows.
bool HevKrDocumentWriter::WriteFeatureInput(const HevKrFeatureInput* input) {
    const std::uint64_t start = m_archive.Position();
    bool ok = WriteHeader(TagFeatureInput, input, input->GetCategory()) &&
              m_archive.WriteInt(input->GetBRepAccessCount());
    for (int i = 0; ok && i < input->GetBRepAccessCount(); ++i) {
        HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(i);
        HevKrBRepAccess::InfoCell* replacement = item ? item->GetReplacementInfoCell() : nullptr;
        HevKrBRepAccess::InfoCell* object = item ? item->GetFeatureInfoCell() : nullptr;
        // The replacement goes before the object: an item that has both stores the replacement
        // alone. Each pointer is tested for null as well as for an empty reference.
        if (replacement != nullptr && *replacement) {
            ok = WriteTag(TagFeatureInfo) && m_archive.WriteReference(replacement->Get());
        } else if (object != nullptr && *object) {
            ok = WriteTag(TagFeatureInfo) && m_archive.WriteReference(object->Get());
        } else {
            // Also the form of an empty item, which is stored with index -1 so that the items
            // after it keep their places.
            ok = WriteTag(TagCPlaneIndex) && m_archive.WriteInt(item ? item->GetStoredCPlaneIndex() : -1);
        }
        // The pick point in a record of its own after the item, so that
        // files without it read as they always did. A point that is no
        // point (not finite) is left out: the reader refuses it.
        Krx3DPoint pick;
        bool control = false;
        bool shift = false;
        // GetPickPoint fills the point and both key flags and answers whether there is a point at
        // all. An item without one writes no tag, which ReadItemPickPoint accepts.
        if (ok && item && item->GetPickPoint(pick, control, shift) && KrxIsFinite(pick)) {
            ok = WriteTag(TagPickPoint) && m_archive.WriteDouble(pick.GetX()) && m_archive.WriteDouble(pick.GetY()) &&
                 m_archive.WriteDouble(pick.GetZ()) && m_archive.WriteBool(control) && m_archive.WriteBool(shift) &&
                 m_archive.WriteInt(item->GetStoredCPlaneIndex());
        }
    }
    if (!ok) {
        m_archive.Rollback(start);
    }
    return ok;
}

// ---------------------------------------------------------------- reader

HevKrDocumentReader::HevKrDocumentReader(HevKrArchiveReader& archive) : m_archive(archive) {}

// Reads the length and name of a tag and turns them into a tag number. True means that text was
// read, not that the tag is known: unrecognised text can come back as TagUnknown, and the caller
// has to look at the number.
bool HevKrDocumentReader::ReadTag(int& tag) {
    const std::uint64_t start = m_archive.Position();
    ON_BinaryArchive& archive = m_archive.GetArchive();
    std::uint32_t length = 0;
    if (!archive.ReadInt32(&length)) {
        return false;
    }
    // No tag is longer than this; longer text is read (it is text) but is
    // no tag. The archive refuses lengths beyond the bytes left.
    if (length > kMaxTagLength) {
        // ReadText wants to read the length itself, so the position goes back before it. The long
        // text is then consumed, and the reader stands behind it.
        archive.SeekBackTo(start);
        std::string text;
        if (!m_archive.ReadText(text)) {
            return false;
        }
        tag = TagUnknown;
        return true;
    }
    // Has no room for a terminating zero and needs none, because the string below is built with an
    // explicit length. The test above keeps the length within the buffer.
    char name[kMaxTagLength];
    // A length of 0 reads no bytes and leaves the empty name to TagId.
    if (length > 0 && !archive.ReadByte(length, name)) {
        archive.SeekBackTo(start);
        return false;
    }
    tag = TagId(std::string(name, length));
    return true;
}

// Reads a tag and returns to its start, so that the function which owns the record can read the
// tag again. The readers decide with it whether an optional part follows.
bool HevKrDocumentReader::PeekTag(int& tag) {
    const std::uint64_t start = m_archive.Position();
    if (!ReadTag(tag)) {
        return false;
    }
    m_archive.SeekBack(start);
    return true;
}

// A binary search, which needs m_serials in ascending order. NoteSerial and the rebuild in
// ReadFeatureDefinition keep it so.
bool HevKrDocumentReader::HasSerial(std::int32_t serial) const {
    return std::binary_search(m_serials.begin(), m_serials.end(), serial);
}

// Adds a number while keeping the list ascending and without duplicates. Numbers that arrive in
// rising order take the quick way at the end. With 1, 4, 9 in the list, 12 is appended, 6 is
// inserted before 9, and 4 changes nothing.
void HevKrDocumentReader::NoteSerial(std::int32_t serial) {
    if (m_serials.empty() || m_serials.back() < serial) {
        m_serials.push_back(serial);
        return;
    }
    const auto at = std::lower_bound(m_serials.begin(), m_serials.end(), serial);
    if (at == m_serials.end() || *at != serial) {
        m_serials.insert(at, serial);
    }
}

// Answers false both for another tag and for bytes that cannot be read as one, so a loop built on
// it ends in either case.
bool HevKrDocumentReader::NextIs(int tag) {
    int next = TagUnknown;
    return PeekTag(next) && next == tag;
}

// Keeps a damaged count from driving a loop far beyond the data. With 10 bytes left, a count of 10
// passes while 11 and -1 are refused. It is an upper bound only: the items may still turn out to
// be cut off.
bool HevKrDocumentReader::CountIsSane(int count) const {
    // Every counted item takes at least one byte.
    return count >= 0 && static_cast<std::uint64_t>(count) <= m_archive.BytesLeft();
}

// Looks for one of the wanted tags at each byte position from here on and stops in front of it, so
// the caller can read it normally. If the tag begins three bytes ahead, three tries fail and the
// fourth finds it. A wanted tag at the present position matches at once, so a caller that wants to
// leave a bad record must have read past that record's own tag. False means that the bytes ran
// out.
bool HevKrDocumentReader::SkipTo(std::initializer_list<int> tags) {
    ON_BinaryArchive& archive = m_archive.GetArchive();
    for (;;) {
        const std::uint64_t here = m_archive.Position();
        std::uint32_t length = 0;
        if (archive.ReadInt32(&length) && length > 0 && length <= kMaxTagLength) {
            char name[kMaxTagLength];
            if (archive.ReadByte(length, name)) {
                const int id = TagId(std::string(name, length));
                for (int wanted : tags) {
                    if (id == wanted) {
                        archive.SeekBackTo(here);
                        return true;
                    }
                }
            }
        }
        // The failed try may have read a length and a name. Going back first makes the next try
        // start exactly one byte later, so no position is missed.
        archive.SeekBackTo(here);
        unsigned char skipped = 0;
        if (!archive.ReadChar(&skipped)) {
            return false;
        }
    }
}

// The place to resume after damage: the beginnings of records that can be read on their own. Tags
// of list entries, references and pick points are left out, as they mean nothing without the
// record around them. Several callers ignore the answer; if nothing is found the archive is used
// up, and the next ReadTag in ReadRecords notices that.
bool HevKrDocumentReader::SkipToRecord() {
    return SkipTo({TagVersion, TagBuildId, TagFeatureManager, TagFeatureDef, TagAnalysisManager, TagAnalysisDef,
                   TagCPlaneAttr, TagDisplayListManager, TagDisplayList, TagViewManager, TagView, TagEnd});
}

namespace {

// The limit handed to HevKrPrintableName for one printed name.
constexpr std::size_t kDiagnosticNameLength = 64;
// How many different names are printed during one read before the closing line.
constexpr std::size_t kDiagnosedNames = 32;

}  // namespace

// Prints a parameter that found no matching place. It posts no report, so an unknown or changed
// parameter does not make Read answer false. The name alone is the key: a second entry of the same
// name stays silent even with another text or kind. After 32 names, the next new one prints the
// closing line, and later ones print nothing.
void HevKrDocumentReader::Diagnostic(const char* first, const HevKrWString& name, int kind) {
    const std::u16string wide = name.ToStdWString();
    if (m_diagnosed.count(wide) > 0) {
        return;
    }
    if (m_diagnosed.size() >= kDiagnosedNames) {
        if (!m_diagnosedMore) {
            std::printf("%s\nParameter = \n(more parameters, not listed)\n", first);
            m_diagnosedMore = true;
        }
        return;
    }
    m_diagnosed.insert(wide);
    std::printf("%s\nParameter = \n%s\nType = \n%d\n", first, HevKrPrintableName(wide, kDiagnosticNameLength).c_str(),
                kind);
}

// Resets the counters of one read, goes through the records and posts the number of unknown
// definitions at the end. True needs both the end tag and empty reports, so a file with a feature
// type that cannot be made answers false although the rest was applied.
bool HevKrDocumentReader::Read() {
    m_unknownFeatures = 0;
    m_diagnosed.clear();
    m_diagnosedMore = false;
    const bool sawEnd = ReadRecords();
    if (m_unknownFeatures > 0) {
        PostStreamError(kUnknownFeatures, m_unknownFeatures);
    }
    return sawEnd && GetReports().empty();
}

// Reads tags until the end record and passes each one on. The order of the records is not
// enforced; a damaged or unknown one is reported, and reading resumes at the next tag that
// SkipToRecord finds. Answers whether the end record was seen.
bool HevKrDocumentReader::ReadRecords() {
    bool sawEnd = false;
    while (!sawEnd) {
        int tag = TagUnknown;
        if (!ReadTag(tag)) {
            // Separates an archive that has simply run out from bytes that form no tag. The first
            // ends the read; the second is worth a search.
            if (m_archive.BytesLeft() == 0) {
                // The block ends before its end record.
                PostStreamError(kReadError, TagEnd);
                break;
            }
            PostStreamError(kReadError, TagUnknown);
            if (!SkipToRecord()) {
                break;
            }
            // SkipToRecord has stopped in front of a readable tag, so the next round moves
            // forward.
            continue;
        }
        switch (tag) {
            case TagVersion: {
                int version = 0;
                if (!m_archive.ReadInt(version)) {
                    PostStreamError(kReadError, tag);
                    SkipToRecord();
                    break;
                }
                // Used by AfterListRead, which tells the operators about a version other than the
                // current one. It therefore acts on the lists read after this record, and the
                // writer puts the version first.
                m_version = version;
                m_otherVersion = version != kCurrentVersion;
                break;
            }
            case TagBuildId: {
                // Read to move past it; the value is not used further.
                std::string id;
                if (!m_archive.ReadText(id)) {
                    PostStreamError(kReadError, tag);
                    SkipToRecord();
                }
                break;
            }
            // The manager readers post their own errors and find their own way on, so their
            // answers are not looked at here.
            case TagFeatureManager: ReadFeatureManager(); break;
            case TagAnalysisManager: ReadAnalysisManager(); break;
            case TagCPlaneAttr:
                if (!ReadCPlaneAttributes()) {
                    PostStreamError(kReadError, tag);
                    SkipToRecord();
                }
                break;
            case TagDisplayListManager: ReadDisplayListManager(); break;
            case TagViewManager: ReadViewManager(); break;
            case TagEnd: sawEnd = true; break;
            // These four readers begin by reading their own tag, which has already been consumed
            // here. The position therefore goes back by the four bytes of the length plus the
            // bytes of the name, 14 for a name of ten characters.
            case TagFeatureDef:
            case TagAnalysisDef:
            case TagDisplayList:
            case TagView: {
                // A record beyond its manager's count (a damaged count): it
                // is read and applied all the same; the count is reported
                // once.
                m_archive.SeekBack(m_archive.Position() - 4 - std::strlen(TagName(tag)));
                const int manager = tag == TagFeatureDef    ? TagFeatureManager
                                    : tag == TagAnalysisDef ? TagAnalysisManager
                                    : tag == TagDisplayList ? TagDisplayListManager
                                                            : TagViewManager;
                // The insertion succeeds the first time for each manager. Three surplus views thus
                // give one report for the view manager, next to any report about a view that is
                // itself damaged.
                if (m_strayReported.insert(manager).second) {
                    PostStreamError(kReadError, manager);
                }
                bool applied = false;
                const bool read = tag == TagFeatureDef    ? ReadFeatureDefinition(applied)
                                  : tag == TagAnalysisDef ? ReadAnalysisDefinition()
                                  : tag == TagDisplayList ? ReadDisplayList()
                                                          : ReadView();
                if (!read) {
                    PostStreamError(kReadError, tag);
                    SkipToRecord();
                }
                break;
            }
            case TagFeatureInput:
            case TagFeatureInfo:
            case TagFeatureInfoArray:
            case TagParType:
            case TagParList:
            case TagParListEnd:
            case TagParVal:
            case TagParArray:
                // Tags without a body of their own at this level.
                break;
            default:
                // An unknown record (or a construction-plane index out of its
                // place): its extent is unknown, so reading goes on at the
                // next record found.
                PostStreamError(kReadError, tag);
                if (!SkipToRecord()) {
                    return false;
                }
                break;
        }
    }
    return sawEnd;
}

// Reads the update level and the count, then definitions for as long as their tag follows. With a
// count of 5 and four records, all four are read and the missing one is reported. With a count of
// 3 and five records, three are read here and the other two reach ReadRecords, which still reads
// them.
bool HevKrDocumentReader::ReadFeatureManager() {
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    int level = 0;
    int count = 0;
    if (!m_archive.ReadInt(level) || !m_archive.ReadInt(count)) {
        PostStreamError(kReadError, TagFeatureManager);
        SkipToRecord();
        return false;
    }
    bool ok = true;
    // A level below -1 is reported and the manager keeps the level it has. The definitions do not
    // depend on it and are read all the same.
    if (level >= -1) {
        manager.SetUpdateLevel(level);
    } else {
        PostStreamError(kReadError, TagFeatureManager);
        ok = false;
    }
    // With an impossible count the loop below lets the tags alone decide where the definitions
    // end.
    const bool bounded = CountIsSane(count);
    if (!bounded) {
        PostStreamError(kReadError, TagFeatureManager);
        ok = false;
    }
    int read = 0;
    while ((!bounded || read < count) && NextIs(TagFeatureDef)) {
        ++read;
        bool applied = false;
        if (!ReadFeatureDefinition(applied)) {
            PostStreamError(kReadError, TagFeatureDef);
            ok = false;
            // May stop at the next definition, and the loop goes on, or at another manager's tag,
            // and the loop ends there.
            SkipToRecord();
        }
    }
    if (bounded && read < count) {
        PostStreamError(kReadError, TagFeatureManager);
        ok = false;
    }
    return ok;
}

// Accepts both forms of a result, a single reference or an array with a count. An array of count 0
// leaves the result as the caller passed it in, and the answer is still true. False means that the
// bytes do not fit either form.
bool HevKrDocumentReader::ReadResultReference(HevKrRefPtr<HevKrFeatureInfo>& result) {
    int tag = TagUnknown;
    if (!ReadTag(tag)) {
        return false;
    }
    HevKrRefPtr<HevKrFeatureInfo> object;
    HevKrRefPtr<HevKrFeatureInfo> component;
    if (tag == TagFeatureInfo) {
        if (!m_archive.ReadReference(object, component)) {
            return false;
        }
        result = object;
        return true;
    }
    if (tag != TagFeatureInfoArray) {
        return false;
    }
    int count = 0;
    if (!m_archive.ReadInt(count) || !CountIsSane(count)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        int itemTag = TagUnknown;
        if (!ReadTag(itemTag)) {
            return false;
        }
        if (itemTag == TagFeatureInfo) {
            if (!m_archive.ReadReference(object, component)) {
                return false;
            }
            // The first reference that names an object wins. The later ones still have to be read,
            // or the status after the array would be taken from the wrong bytes.
            if (!result && object) {
                result = object;
            }
        } else if (itemTag == TagCPlaneIndex) {
            // An index can stand in the place of a reference; it is consumed and gives no result.
            int ignored = 0;
            if (!m_archive.ReadInt(ignored)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// Reads a parameter list if one comes next and otherwise only checks that a new record could start
// here. An unknown tag, a loose list entry or a list end answers false, because the stream is then
// out of step. The position stays in front of the tag that was looked at.
bool HevKrDocumentReader::ReadOptionalList(HevKrBuildOperator* op) {
    // A list follows exactly when the writer's item had an operator; the tag
    // tells, whatever the item made here has.
    int next = TagUnknown;
    if (!PeekTag(next)) {
        return false;  // the record is cut off
    }
    if (next != TagParList) {
        // Without a list the next record follows at once.
        return next != TagUnknown && !IsEntryTag(next) && next != TagParListEnd;
    }
    // Without an operator the list is passed as null and is read to its end without setting
    // anything.
    return ReadParameterList(op != nullptr ? op->GetParameterList() : nullptr, 0);
}

// Tells an operator which version its parameters came from, if that is not the current one. It
// belongs after the list is read; for a feature it also comes before OnParametersLoaded.
void HevKrDocumentReader::AfterListRead(HevKrBuildOperator* op) {
    if (op != nullptr && m_otherVersion) {
        op->OnStreamVersion(m_version);
    }
}

// Rebuilds one definition: it reads all fixed fields, makes the definition by type name, fills its
// parameters and then adds it to the manager. The two answers differ. False means that the stream
// is lost inside the record and the caller has to search on. True with applied false means that
// the record was dealt with but added no feature.
bool HevKrDocumentReader::ReadFeatureDefinition(bool& applied) {
    applied = false;
    int tag = TagUnknown;
    const std::uint64_t start = m_archive.Position();
    if (!ReadTag(tag) || tag != TagFeatureDef) {
        m_archive.SeekBack(start);
        return false;
    }
    HevKrWString typeName;
    HevKrWString name;
    HevKrRefPtr<HevKrFeatureInfo> result;
    int status = 0;
    bool parametric = false;
    bool parametricAgain = false;
    std::int32_t serial = 0;
    // The same order as in WriteFeatureDefinition, including the second flag. The chain stops at
    // the first field that fails, before anything has been made.
    if (!m_archive.ReadWideText(typeName) || !m_archive.ReadWideText(name) || !ReadResultReference(result) ||
        !m_archive.ReadInt(status) || !m_archive.ReadBool(parametric) || !m_archive.ReadBool(parametricAgain) ||
        !m_archive.ReadLong(serial)) {
        return false;
    }
    int next = TagUnknown;
    if (!PeekTag(next)) {
        return false;  // the record is cut off
    }
    if (next != TagParList) {
        // Every definition this release makes has an operator, whose list
        // the record must bring: without it the record makes nothing (a few
        // bytes must not build a whole operator).
        PostStreamError(kReadError, TagFeatureDef);
        // The tag that was looked at has not been consumed, so the caller continues with it and
        // needs no search.
        return true;
    }
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    HevKrRefPtr<HevKrFeatureDefinition> definition = manager.CreateFeatureDefinition(result, name, typeName);
    if (!definition) {
        // A type this release cannot make (a newer release wrote it): its
        // record is read to its end and passed over.
        if (NextIs(TagParList) && !SkipParameterList(0)) {
            return false;
        }
        // Counted here and posted once by Read, so a hundred such features give one message and
        // not a hundred.
        ++m_unknownFeatures;
        return true;
    }
    // The sorted numbers are rebuilt when their count differs from the number of definitions. If
    // the manager already holds three, the first record collects those three; each added feature
    // then raises both counts by one, and later records search the list without a rebuild. Numbers
    // that occur twice are collapsed, so the counts then differ and the rebuild is repeated.
    if (m_serials.size() != manager.GetDefinitions().size()) {
        m_serials.clear();
        for (const auto& existing : manager.GetDefinitions()) {
            if (existing) {
                m_serials.push_back(existing->GetSerialNumber());
            }
        }
        std::sort(m_serials.begin(), m_serials.end());
        m_serials.erase(std::unique(m_serials.begin(), m_serials.end()), m_serials.end());
    }
    const bool serialTaken = HasSerial(serial);
    // A number out of range or already in use would make two definitions
    // the same one: the definition keeps the fresh number it was made with.
    if (serialTaken || !definition->SetSerialNumber(serial)) {
        PostStreamError(kReadError, TagFeatureDef);
    }
    HevKrBuildOperator* op = definition->GetOperator().Get();
    // Leaving here, before AddFeature, keeps a definition with half of its parameters out of the
    // manager.
    if (!ReadOptionalList(op)) {
        return false;
    }
    if (op != nullptr) {
        // The version is told first, so that the operator knows it by the time OnParametersLoaded
        // runs on the values.
        AfterListRead(op);
        op->OnParametersLoaded();
    }
    // A refusal is reported, but the record has been read completely, so the answer is true and no
    // search follows.
    if (!manager.AddFeature(definition.Get())) {
        PostStreamError(kReadError, TagFeatureDef);
        return true;
    }
    applied = true;
    // Notes the number the definition really has, which is not the stored one if that was taken or
    // refused.
    NoteSerial(definition->GetSerialNumber());
    // A feature saved as out of date or failed comes back so, not as up to
    // date; one saved in edit comes back as needing an update.
    if (status == 1 || status == 2) {
        definition->SetStatus(status);
    } else if (status == 4 && definition->IsParametric()) {
        // Other values, and 4 on a definition that is not parametric, leave the status as it is at
        // this point.
        definition->SetStatus(1);
    }
    // Both run last, when the stored values and the status are in place.
    definition->UpdateResultAttributes();
    definition->SnapshotParameters();
    return true;
}

// Follows the same count rules as ReadFeatureManager: the tags decide when the count is
// impossible, and missing records are reported.
bool HevKrDocumentReader::ReadAnalysisManager() {
    int count = 0;
    if (!m_archive.ReadInt(count)) {
        PostStreamError(kReadError, TagAnalysisManager);
        SkipToRecord();
        return false;
    }
    bool ok = true;
    const bool bounded = CountIsSane(count);
    if (!bounded) {
        PostStreamError(kReadError, TagAnalysisManager);
        ok = false;
    }
    int read = 0;
    while ((!bounded || read < count) && NextIs(TagAnalysisDef)) {
        ++read;
        if (!ReadAnalysisDefinition()) {
            ok = false;
            PostStreamError(kReadError, TagAnalysisDef);
            SkipToRecord();
        }
    }
    if (bounded && read < count) {
        PostStreamError(kReadError, TagAnalysisManager);
        ok = false;
    }
    // The analyses read compute their results once.
    if (read > 0) {
        // Runs after the loop, so the analyses are computed once and not again after each record.
        // The condition counts the records that were tried, including those that failed.
        HevKrAnalysisManager::Instance().ExecuteAllAnalyses();
    }
    return ok;
}

// Rebuilds one analysis through the analysis manager. As with features, false means that the
// stream is lost and the caller has to search, while a record that is complete but makes no
// analysis is reported here and answers true.
bool HevKrDocumentReader::ReadAnalysisDefinition() {
    int tag = TagUnknown;
    const std::uint64_t start = m_archive.Position();
    if (!ReadTag(tag) || tag != TagAnalysisDef) {
        m_archive.SeekBack(start);
        return false;
    }
    HevKrWString typeName;
    HevKrWString name;
    int status = 0;
    bool visible = false;
    int statusAgain = 0;
    std::int32_t serial = 0;
    if (!m_archive.ReadWideText(typeName) || !m_archive.ReadWideText(name) || !m_archive.ReadInt(status) ||
        !m_archive.ReadBool(visible) || !m_archive.ReadInt(statusAgain) || !m_archive.ReadLong(serial)) {
        return false;
    }
    int next = TagUnknown;
    if (!PeekTag(next)) {
        return false;  // the record is cut off
    }
    if (next != TagParList) {
        // Every analysis this release makes has an operator, whose list the
        // record must bring: without it the record makes nothing.
        PostStreamError(kReadError, TagAnalysisDef);
        return true;
    }
    HevKrAnalysisManager& manager = HevKrAnalysisManager::Instance();
    HevKrRefPtr<HevKrAnalysisDefinition> analysis = manager.CreateAnalysis(name, typeName);
    if (!analysis) {
        // A type this release cannot make: read to its end and passed over.
        if (NextIs(TagParList) && !SkipParameterList(0)) {
            return false;
        }
        PostStreamError(kReadError, TagAnalysisDef);
        return true;
    }
    // Follows the order of the stored fields; the second status is set after the visible flag and
    // is the one that remains.
    analysis->SetStatus(status);
    analysis->RestoreVisibleFlag(visible);
    analysis->SetStatus(statusAgain);
    // The search may find the analysis just made, if its fresh number equals the stored one. That
    // is no clash, hence the comparison of the pointers. After a real clash the analysis keeps its
    // own number.
    HevKrAnalysisDefinition* taken = manager.FindAnalysisBySerial(serial);
    if ((taken != nullptr && taken != analysis.Get()) || !analysis->SetSerialNumber(serial)) {
        PostStreamError(kReadError, TagAnalysisDef);
    }
    HevKrAnalysisOperator* op = analysis->GetOperator().Get();
    // The answer is kept and not returned at once, so that the step below still runs.
    const bool listRead = ReadOptionalList(op);
    if (listRead) {
        AfterListRead(op);
    }
    // Also runs after a list that was cut off, because the analysis has already been made and may
    // hold some of the stored values.
    if (op != nullptr) {
        op->UpdateInputMode();
    }
    return listRead;
}

// Reads into a local state and hands it over only when complete. A record that is cut off thus
// leaves the planes as they were.
bool HevKrDocumentReader::ReadCPlaneAttributes() {
    HevKrCPlanesState state;
    if (!m_archive.ReadBools(state.viewVisibility) || !m_archive.ReadBools(state.namedVisibility) ||
        !m_archive.ReadInt(state.currentKind) || !m_archive.ReadInt(state.currentIndex) ||
        !m_archive.ReadBool(state.show)) {
        return false;
    }
    // The manager fits the flags to the planes there are and drops a current
    // plane that does not exist.
    HevKrCPlanesManagerImpl::Instance().SetStoredState(state);
    return true;
}

// Follows the same count rules as ReadFeatureManager, for the display lists.
bool HevKrDocumentReader::ReadDisplayListManager() {
    int count = 0;
    if (!m_archive.ReadInt(count)) {
        PostStreamError(kReadError, TagDisplayListManager);
        SkipToRecord();
        return false;
    }
    bool ok = true;
    const bool bounded = CountIsSane(count);
    if (!bounded) {
        PostStreamError(kReadError, TagDisplayListManager);
        ok = false;
    }
    int read = 0;
    while ((!bounded || read < count) && NextIs(TagDisplayList)) {
        ++read;
        if (!ReadDisplayList()) {
            ok = false;
            PostStreamError(kReadError, TagDisplayList);
            SkipToRecord();
        }
    }
    if (bounded && read < count) {
        PostStreamError(kReadError, TagDisplayListManager);
        ok = false;
    }
    return ok;
}

// Makes a new display list, gives it the stored number and fills its operator if a parameter list
// follows. A number that cannot be taken is reported, but the list stays and its parameters are
// still read.
bool HevKrDocumentReader::ReadDisplayList() {
    int tag = TagUnknown;
    const std::uint64_t start = m_archive.Position();
    std::int32_t id = 0;
    if (!ReadTag(tag) || tag != TagDisplayList) {
        m_archive.SeekBack(start);
        return false;
    }
    if (!m_archive.ReadLong(id)) {
        return false;
    }
    HevKrDisplayListManager& manager = HevKrDisplayListManager::GetInstance();
    // Looked up before the new list is made, so a hit means that the number was in use earlier. In
    // that case SetId is not called, and the new list keeps the number it started with.
    HevKrRefPtr<HevKrDisplayList> taken = manager.FindList(id);
    HevKrRefPtr<HevKrDisplayList> list = manager.CreateEmptyList();
    if (!list) {
        return false;
    }
    if ((taken && taken.Get() != list.Get()) || !list->SetId(id)) {
        PostStreamError(kReadError, TagDisplayList);
    }
    // Without a parameter list the list stays on the shared default: a bare
    // record makes no copy of the template.
    HevKrRefPtr<HevKrDisplayListOperator> op = NextIs(TagParList) ? list->GetOperator() : nullptr;
    // With no list ahead the operator is null, and the call only checks that the next tag can
    // start a record.
    if (!ReadOptionalList(op.Get())) {
        return false;
    }
    AfterListRead(op.Get());
    return true;
}

// Follows the same count rules as ReadFeatureManager, for the views.
bool HevKrDocumentReader::ReadViewManager() {
    int count = 0;
    if (!m_archive.ReadInt(count)) {
        PostStreamError(kReadError, TagViewManager);
        SkipToRecord();
        return false;
    }
    bool ok = true;
    const bool bounded = CountIsSane(count);
    if (!bounded) {
        PostStreamError(kReadError, TagViewManager);
        ok = false;
    }
    int read = 0;
    while ((!bounded || read < count) && NextIs(TagView)) {
        ++read;
        if (!ReadView()) {
            ok = false;
            PostStreamError(kReadError, TagView);
            SkipToRecord();
        }
    }
    if (bounded && read < count) {
        PostStreamError(kReadError, TagViewManager);
        ok = false;
    }
    return ok;
}

// The counterpart of ReadDisplayList for views, with the same handling of taken numbers and of
// records without a parameter list.
bool HevKrDocumentReader::ReadView() {
    int tag = TagUnknown;
    const std::uint64_t start = m_archive.Position();
    std::int32_t id = 0;
    if (!ReadTag(tag) || tag != TagView) {
        m_archive.SeekBack(start);
        return false;
    }
    if (!m_archive.ReadLong(id)) {
        return false;
    }
    HevKrViewManager& manager = HevKrViewManager::GetInstance();
    // Must come before CreateEmptyView, for the same reason as in ReadDisplayList.
    HevKrRefPtr<HevKrView> taken = manager.FindView(id);
    HevKrRefPtr<HevKrView> view = manager.CreateEmptyView();
    if (!view) {
        return false;
    }
    if ((taken && taken.Get() != view.Get()) || !view->SetId(id)) {
        PostStreamError(kReadError, TagView);
    }
    // Without a parameter list the view stays on the shared default: a bare
    // record makes no copy of the template.
    HevKrRefPtr<HevKrViewOperator> op = NextIs(TagParList) ? view->GetOperator() : nullptr;
    if (!ReadOptionalList(op.Get())) {
        return false;
    }
    AfterListRead(op.Get());
    return true;
}

// Reads the header of a list and leaves the entries to ReadListEntries. Kind, category and name
// are read but not compared with the list passed in, which the caller has already chosen. A null
// list has its entries read and dropped.
bool HevKrDocumentReader::ReadParameterList(HevKrParList* list, int depth) {
    if (depth > kMaxNesting) {
        return false;
    }
    const std::uint64_t start = m_archive.Position();
    int tag = TagUnknown;
    int kind = 0;
    int category = 0;
    HevKrWString name;
    if (!ReadTag(tag) || tag != TagParList || !m_archive.ReadInt(kind) || !m_archive.ReadInt(category) ||
        !m_archive.ReadWideText(name)) {
        // A header that does not fit is given back, so the caller finds the stream where it was
        // before the call.
        m_archive.SeekBack(start);
        return false;
    }
    return ReadListEntries(list, depth);
}

// Reads entries until the end tag and gives each one to the child of the same name. An entry
// without a matching child is still read in full, with a null target, because its extent is known
// only by reading it. False means that the stream itself is damaged; children that do not match
// are only printed.
bool HevKrDocumentReader::ReadListEntries(HevKrParList* list, int depth) {
    if (depth > kMaxNesting) {
        return false;
    }
    // One name buffer for every entry of the list.
    HevKrWString name;
    for (;;) {
        const std::uint64_t entryStart = m_archive.Position();
        int tag = TagUnknown;
        if (!ReadTag(tag)) {
            return false;
        }
        if (tag == TagParListEnd) {
            if (list != nullptr) {
                // Every child is in: the spare room of the list's indexes goes.
                list->FitCapacity();
            }
            return true;
        }
        if (!IsEntryTag(tag)) {
            // The end tag is missing: the list ends here, and the tag is left
            // for the record it starts.
            m_archive.SeekBack(entryStart);
            return false;
        }
        int kind = 0;
        int category = 0;
        if (!m_archive.ReadInt(kind) || !m_archive.ReadInt(category) || !m_archive.ReadWideText(name)) {
            return false;
        }
        // The header of the list was read by the caller, so an entry named
        // like its list is one of its children like any other.
        HevKrRefPtr<HevKrParBase> child;
        // In a list that is being skipped there is nothing to look up, and no diagnostics are
        // printed.
        if (list != nullptr) {
            list->FindChild(name, child);
            if (!child) {
                Diagnostic("Error in readParList  Parameter not found ", name, kind);
            }
        }
        HevKrParBase* found = child.Get();
        switch (tag) {
            case TagParList: {
                // A child that has since become another type gives a null target. If a list was
                // stored and the parameter is a plain value now, the nested list is read and
                // dropped, and the value keeps its default.
                HevKrParList* target = HevKrIsA<HevKrParList>(found) ? static_cast<HevKrParList*>(found) : nullptr;
                if (found != nullptr && target == nullptr) {
                    Diagnostic("Error in readParList ", name, kind);
                }
                // Calls this function and not ReadParameterList, as the header of the nested list
                // has been consumed above.
                if (!ReadListEntries(target, depth + 1)) {
                    return false;
                }
                break;
            }
            case TagParArray: {
                HevKrParArray* target = HevKrIsA<HevKrParArray>(found) ? static_cast<HevKrParArray*>(found) : nullptr;
                if (found != nullptr && target == nullptr) {
                    Diagnostic("Error in readParList ", name, kind);
                }
                // The depth grows by 1 for the array, and its elements use that depth unchanged,
                // as in the writer.
                if (!ReadArrayBody(target, depth + 1)) {
                    return false;
                }
                break;
            }
            case TagFeatureInput: {
                HevKrFeatureInput* target =
                    HevKrIsA<HevKrFeatureInput>(found) ? static_cast<HevKrFeatureInput*>(found) : nullptr;
                if (found != nullptr && target == nullptr) {
                    Diagnostic("Error in readParList ", name, kind);
                }
                if (!ReadInputBody(target)) {
                    return false;
                }
                break;
            }
            // Only TagParVal gets here; IsEntryTag let four tags through, and the other three have
            // their own cases.
            default: {
                HevKrParValue* target = HevKrIsA<HevKrParValue>(found) ? static_cast<HevKrParValue*>(found) : nullptr;
                bool set = false;
                if (!ReadValueBody(category, target, set)) {
                    return false;
                }
                // The value was read but not taken, so the parameter keeps what it had and its
                // name is printed.
                if (found != nullptr && !set) {
                    Diagnostic("Error in readParList ", name, kind);
                }
                break;
            }
        }
    }
}

// Reads the field of one value entry. The answer tells whether the stream is intact, and set tells
// whether the parameter took the value. If an integer was stored and the parameter is a double
// now, the integer is read, set stays false and the answer is true.
bool HevKrDocumentReader::ReadValueBody(int category, HevKrParValue* target, bool& set) {
    set = false;
    // The stored category decides what is read, so the stream stays in step
    // whatever the current parameter is; the value is taken only by a value
    // of the same category (a kind that changed between releases keeps its
    // default).
    const bool take = target != nullptr && target->GetCategory() == category;
    switch (category) {
        case CatBool: {
            // As in the cases below, the value goes into a local first, so a read that fails
            // leaves the parameter unchanged.
            bool v = false;
            if (!m_archive.ReadBool(v)) return false;
            if (take) { target->SetBool(v); set = true; }
            return true;
        }
        case CatInt: {
            int v = 0;
            if (!m_archive.ReadInt(v)) return false;
            if (take) { target->SetInt(v); set = true; }
            return true;
        }
        case CatDouble: {
            double v = 0.0;
            if (!m_archive.ReadDouble(v)) return false;
            if (take) { target->SetDouble(v); set = true; }
            return true;
        }
        case CatWString: {
            HevKrWString v;
            if (!m_archive.ReadWideText(v)) return false;
            if (take) { target->SetWString(v); set = true; }
            return true;
        }
        case CatBools: {
            std::vector<bool> v;
            if (!m_archive.ReadBools(v)) return false;
            if (take) { target->SetBools(v); set = true; }
            return true;
        }
        case CatInts: {
            std::vector<std::int32_t> v;
            if (!m_archive.ReadInts(v)) return false;
            if (take) { target->SetInts(v); set = true; }
            return true;
        }
        case CatDoubles: {
            std::vector<double> v;
            if (!m_archive.ReadDoubles(v)) return false;
            if (take) { target->SetDoubles(v); set = true; }
            return true;
        }
        case CatWStrings: {
            std::vector<HevKrWString> v;
            if (!m_archive.ReadWideTexts(v)) return false;
            if (take) { target->SetWStrings(v); set = true; }
            return true;
        }
        case CatString: {
            HevKrString v;
            if (!m_archive.ReadText(v)) return false;
            if (take) { target->SetString(v); set = true; }
            return true;
        }
        case CatStdStrings: {
            // The position before the count. If the count or one of the texts fails, the reader
            // returns there.
            const std::uint64_t start = m_archive.Position();
            int count = 0;
            if (!m_archive.ReadInt(count)) return false;
            if (!CountIsSane(count)) {
                m_archive.SeekBack(start);
                return false;
            }
            std::vector<std::string> v;
            // The list grows text by text and is handed over once complete, so the parameter does
            // not get part of a list.
            for (int i = 0; i < count; ++i) {
                std::string text;
                if (!m_archive.ReadText(text)) {
                    m_archive.SeekBack(start);
                    return false;
                }
                v.push_back(std::move(text));
            }
            if (take) { target->SetStdStrings(v); set = true; }
            return true;
        }
        case CatPointer:
        case CatUntyped:
            // Nothing is stored for these.
            set = take;
            return true;
        default:
            // Any other category stores no field (the writer writes the
            // entry's header alone): nothing is read, the entry fails and
            // the list goes on.
            return true;
    }
}

// Reads a count and that many complete lists, each into a new element of the array. A null array
// has its elements skipped. The defaults are removed only after the count has passed, so a damaged
// count leaves them in place.
bool HevKrDocumentReader::ReadArrayBody(HevKrParArray* array, int depth) {
    int count = 0;
    if (!m_archive.ReadInt(count) || !CountIsSane(count)) {
        return false;
    }
    if (array != nullptr) {
        // The stored elements replace the operator's default ones.
        array->RemoveElements(false, false);
    }
    for (int i = 0; i < count; ++i) {
        HevKrRefPtr<HevKrParList> element;
        if (array != nullptr) {
            // Comparing the counts shows whether an element was really added. If there were 2 and
            // now are 3, the new one has index 2; if there are still 2, element stays empty and
            // the stored list is read and dropped.
            const int before = array->GetCount();
            array->AddElement(-1, -1, false);
            // An array that made no element (no prototype) has the stored
            // one skipped.
            if (array->GetCount() > before) {
                array->GetElement(array->GetCount() - 1, element);
            }
        }
        if (!ReadParameterList(element.Get(), depth)) {
            return false;
        }
    }
    return true;
}

// Reads a count and that many items into an input, or past them if the input is null. As with
// arrays, the default items are removed only after the count was found possible.
bool HevKrDocumentReader::ReadInputBody(HevKrFeatureInput* input) {
    int count = 0;
    if (!m_archive.ReadInt(count) || !CountIsSane(count)) {
        return false;
    }
    if (input != nullptr) {
        // The stored items replace the operator's default ones.
        input->RemoveAllBRepAccesses();
    }
    for (int i = 0; i < count; ++i) {
        if (!ReadInputItem(input)) {
            return false;
        }
    }
    if (input != nullptr) {
        // Done once, after the last item has been added, and not for each item.
        input->RefreshHighlightInfos(false);
    }
    return true;
}

// Reads through the count and the items without making any. It starts after the header, so the
// tag, kind, category and name must have been read already.
bool HevKrDocumentReader::SkipFeatureInput() { return ReadInputBody(nullptr); }

// Reads one item in either of its two forms, then its optional pick point, and adds it to the
// input. With a null input the same bytes are consumed, but no item is made.
bool HevKrDocumentReader::ReadInputItem(HevKrFeatureInput* input) {
    int tag = TagUnknown;
    if (!ReadTag(tag)) {
        return false;
    }
    HevKrRefPtr<HevKrBRepAccess> item;
    if (tag == TagFeatureInfo) {
        HevKrRefPtr<HevKrFeatureInfo> object;
        HevKrRefPtr<HevKrFeatureInfo> component;
        if (!m_archive.ReadReference(object, component)) {
            return false;
        }
        if (input != nullptr) {
            item = HevKrMakeRef<HevKrBRepAccess>();
            // Both references are set before RestoreBRep runs, so that it finds them in the item.
            // Either may be missing, and an item without any is still added.
            if (object) {
                item->SetFeatureInfo(object.Get());
            }
            if (component) {
                item->SetReplacementInfo(component.Get());
            }
            item->RestoreBRep();
        }
    } else if (tag == TagCPlaneIndex) {
        int index = -1;
        if (!m_archive.ReadInt(index)) {
            return false;
        }
        if (input != nullptr) {
            item = HevKrMakeRef<HevKrBRepAccess>();
            // Values below -1 become -1, the number the writer uses for an empty item: -5 turns
            // into -1, while 3 stays 3.
            item->SetStoredCPlaneIndex(index < -1 ? -1 : index);
        }
    } else {
        return false;
    }
    // The pick point goes in before the item is added: items that differ
    // only by their pick points (two typed positions) are distinct.
    if (!ReadItemPickPoint(item.Get())) {
        return false;
    }
    // The item comes in after its pick point was read, so a damaged point keeps the item out of
    // the input.
    if (input != nullptr) {
        input->AddBRepAccess(item.Get());
    }
    return true;
}

// Reads the pick point that may follow an item. Without its tag nothing is consumed and the answer
// is true. A null item has the point read and dropped.
bool HevKrDocumentReader::ReadItemPickPoint(HevKrBRepAccess* item) {
    if (!NextIs(TagPickPoint)) {
        return true;  // an item without pick point, or a file from before
    }
    int tag = TagUnknown;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool control = false;
    bool shift = false;
    int index = -1;
    if (!ReadTag(tag) || !m_archive.ReadDouble(x) || !m_archive.ReadDouble(y) || !m_archive.ReadDouble(z) ||
        !m_archive.ReadBool(control) || !m_archive.ReadBool(shift) || !m_archive.ReadInt(index)) {
        return false;
    }
    const Krx3DPoint pick(x, y, z);
    // The writer stores no such point, so one found here means damage. The answer false passes up
    // through the input and the lists to the record, which is then reported.
    if (!KrxIsFinite(pick)) {
        return false;
    }
    if (item != nullptr) {
        // The index has the same lower limit of -1 as in ReadInputItem.
        item->SetPickPoint(pick, control, shift, index < -1 ? -1 : index);
    }
    return true;
}

// ---------------------------------------------------------------- hooks

namespace {

// What the host calls when it saves or opens a document. The adapter and the writer or reader live
// for one call, so serial numbers, reports and printed names do not carry over from one document
// to the next.
class DocumentHooks : public zh::DocumentDataProvider {
public:
    ON_UUID PlugInID() const override { return GetPlugInUuid(); }
    // Answers yes for any document and any write options, so neither keeps the data from being
    // written.
    bool CallWriteDocument(const CRhinoDoc&, const CRhinoFileWriteOptions&) override { return true; }
    bool WriteDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileWriteOptions& options) override {
        // The writer takes the adapter by reference, so the adapter is declared first and is
        // destroyed after it.
        HevKrArchiveWriter adapter(&doc, archive, &options);
        HevKrDocumentWriter writer(adapter);
        return writer.Write();
    }
    bool ReadDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileReadOptions& options) override {
        HevKrArchiveReader adapter(&doc, archive, &options);
        HevKrDocumentReader reader(adapter);
        return reader.Read();
    }
};

// Never destroyed: the host's registry may outlive any static of ours.
DocumentHooks& Hooks() {
    // Made on the first call. Register and Unregister go through this function, and the host is
    // thus given the same object both times.
    static DocumentHooks* hooks = new DocumentHooks();
    return *hooks;
}

// True only while the host has accepted the provider. It is what Register and Unregister go by.
bool g_registered = false;

}  // namespace

namespace HevKrDocumentHooks {

// A second call answers true without registering again. If the host refuses, the flag stays false
// and a later call tries anew.
bool Register() {
    if (g_registered) {
        return true;
    }
    g_registered = zh::RegisterDocumentDataProvider(Hooks());
    return g_registered;
}

// Does nothing unless a registration succeeded, so it can be called after a failed Register or
// twice in a row. Afterwards Register works again.
void Unregister() {
    if (g_registered) {
        zh::UnregisterDocumentDataProvider(Hooks());
        g_registered = false;
    }
}

bool IsRegistered() { return g_registered; }

}  // namespace HevKrDocumentHooks

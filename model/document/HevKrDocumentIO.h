// The document writer and reader of the plug-in data block, and the document
// hooks through which the host's document file reaches them.
//
// The writer writes the stream's eight steps (version, build identifier,
// features, analyses, construction planes, display lists, views, end) and
// goes on after a failed step; the block always stays readable: an entry or
// record that cannot be written completely is taken back out of the archive,
// so that a parameter list always ends with its end tag and a count never
// promises more than the reader can find.
//
// The reader applies what it can and reports what it cannot ("PlugInReadError"
// with the record's tag). A damaged record loses that record alone: a
// definition of a type this release does not know is read to its end and
// passed over, and such definitions are told once per read with their number
// ("PlugInUnknownFeatures"); a value of a category that stores no field is
// its header alone, as the writer writes it: that entry fails and its list
// goes on. After a record that cannot be read to its end, reading goes on
// at the next record tag found further on. Counts only bound loops (nothing
// is allocated from them), and nesting is limited.
//
// Writers and readers live for one hook call. User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrArchiveReader.h"
#include "model/document/HevKrArchiveWriter.h"

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class HevKrAnalysisDefinition;
class HevKrBuildOperator;
class HevKrFeatureDefinition;
class HevKrFeatureInfo;
class HevKrBRepAccess;
class HevKrFeatureInput;
class HevKrParArray;
class HevKrParBase;
class HevKrParList;
class HevKrParValue;

class HevKrDocumentIO {
public:
    virtual ~HevKrDocumentIO();

    struct Report {
        const char* key;
        int number;
    };

    // Posts one error message (group "ZorFeatureNLS", kind 3, the number as
    // its argument) and shows it at once; other queued messages stay queued.
    void PostStreamError(const char* key, int number);
    // Every report made by this writer or reader, in order.
    const std::vector<Report>& GetReports() const { return m_reports; }

private:
    std::vector<Report> m_reports;
};

class HevKrDocumentWriter : public HevKrDocumentIO {
public:
    explicit HevKrDocumentWriter(HevKrArchiveWriter& archive);

    // Writes the whole block; true when every step wrote all it had.
    bool Write();

    bool WriteTag(int tag);
    bool WriteFeatureManager();
    bool WriteFeatureDefinition(HevKrFeatureDefinition* definition);
    bool WriteAnalysisManager();
    bool WriteAnalysisDefinition(HevKrAnalysisDefinition* analysis);
    bool WriteCPlaneAttributes();
    bool WriteDisplayListManager();
    bool WriteViewManager();
    // Entries: each either is written completely or leaves nothing behind
    // (false). A list whose children could not all be written is still
    // complete: the children that failed are left out and the step fails.
    bool WriteParameterList(const HevKrParList* list, int depth);
    bool WriteParameterValue(const HevKrParValue* value);
    bool WriteParameterArray(const HevKrParArray* array, int depth);
    bool WriteFeatureInput(const HevKrFeatureInput* input);

private:
    bool WriteOperatorRecord(int tag, std::int32_t serial, const HevKrBuildOperator* op);
    bool WriteHeader(int tag, const HevKrParBase* parameter, int category);

    HevKrArchiveWriter& m_archive;
    bool m_stepFailed = false;
};

class HevKrDocumentReader : public HevKrDocumentIO {
public:
    explicit HevKrDocumentReader(HevKrArchiveReader& archive);

    // Reads the whole block; true when it ended with "End" and nothing was
    // reported on the way.
    bool Read();

    int GetVersion() const { return m_version; }
    bool IsOtherVersion() const { return m_otherVersion; }

    // One tag; false when no text could be read (nothing consumed).
    bool ReadTag(int& tag);
    // The next tag without consuming it.
    bool PeekTag(int& tag);
    bool ReadFeatureManager();
    // False when the record could not be read to its end. `applied` tells
    // whether a definition was added.
    bool ReadFeatureDefinition(bool& applied);
    bool ReadResultReference(HevKrRefPtr<HevKrFeatureInfo>& result);
    bool ReadAnalysisManager();
    bool ReadAnalysisDefinition();
    bool ReadCPlaneAttributes();
    bool ReadDisplayListManager();
    bool ReadDisplayList();
    bool ReadViewManager();
    bool ReadView();
    // A whole list from its "ParList" tag into the list (null: skipped).
    bool ReadParameterList(HevKrParList* list, int depth);
    // The entries of a list after its header, up to its end tag.
    bool ReadListEntries(HevKrParList* list, int depth);
    bool ReadInputItem(HevKrFeatureInput* input);
    // The "PickPoint" record after an item, when there is one, into the item
    // (null: skipped). False for a damaged record.
    bool ReadItemPickPoint(HevKrBRepAccess* item);
    bool SkipParameterList(int depth) { return ReadParameterList(nullptr, depth); }
    bool SkipFeatureInput();

private:
    // The records up to "End"; true when "End" was read.
    bool ReadRecords();
    bool ReadValueBody(int category, HevKrParValue* target, bool& set);
    bool ReadArrayBody(HevKrParArray* array, int depth);
    bool ReadInputBody(HevKrFeatureInput* input);
    bool ReadOptionalList(HevKrBuildOperator* op);
    void AfterListRead(HevKrBuildOperator* op);
    // Moves to the next of the tags (not consumed); false at the end of the
    // input, which is then wholly consumed.
    bool SkipTo(std::initializer_list<int> tags);
    bool SkipToRecord();
    bool NextIs(int tag);
    bool CountIsSane(int count) const;
    // Writes the diagnostic lines of a parameter entry that does not fit its
    // list to standard output. The name comes from the file: it is printed
    // escaped (control and direction characters as \xNN or \uXXXX, a
    // backslash doubled) and cut to kDiagnosticNameLength characters, once
    // per name and read, and for at most kDiagnosedNames names, so that a
    // crafted block can neither drive the terminal nor flood it.
    void Diagnostic(const char* first, const HevKrWString& name, int kind);

    HevKrArchiveReader& m_archive;
    std::set<int> m_strayReported;
    // The serial numbers of the feature manager's definitions, ascending and
    // each once (kept in step with its list while reading): four bytes a
    // feature, where a hashed set would cost ten times as much. A block lists
    // its features mostly in ascending numbers, so most go to the end.
    std::vector<std::int32_t> m_serials;
    bool HasSerial(std::int32_t serial) const;
    void NoteSerial(std::int32_t serial);
    int m_version = 0;
    bool m_otherVersion = false;
    // Definitions passed over for their unknown type in this read.
    int m_unknownFeatures = 0;
    // The names diagnosed in this read, and whether more went untold.
    std::set<std::u16string> m_diagnosed;
    bool m_diagnosedMore = false;
};

// The plug-in's document hooks (registered with the host's document file):
// the data block is always offered for writing; writing and reading wrap the
// host's archive and run a writer or reader over it.
namespace HevKrDocumentHooks {
// Registers the hooks under the plug-in's id; true when registered.
bool Register();
void Unregister();
bool IsRegistered();
}  // namespace HevKrDocumentHooks

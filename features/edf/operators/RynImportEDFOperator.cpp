#include "features/edf/operators/RynImportEDFOperator.h"

#include <exception>
#include <filesystem>
#include <string>

#include "features/edf/HevKrEDFReader.h"
#include "framework/HevKrErrorMessage.h"
#include "model/features/HevKrParFactory.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrPartDocument.h"

namespace {

constexpr const char* kImportMessages = "ZorImportEDFDlgWnd";

HevKrWString ImportW(const char16_t* text) { return HevKrWString(text); }

HevKrWString ImportWideOf(const std::string& utf8) {
    return Utf8ToWString(utf8);
}

HevKrWString ImportDecimal(int value) { return ImportWideOf(std::to_string(value)); }

// A text of the import's message table, its placeholder filled, as UTF-8.
std::string ImportText(const char* key, const HevKrWString& argument) {
    HevKrWString text;
    FormatNlsText(kImportMessages, key, {argument}, text);
    return ToUtf8StdString(text);
}

// The message key of a read that failed.
const char* ReadFailureKey(HevKrEDFReadCode code) {
    switch (code) {
        case HevKrEDFReadCode::Missing: return "FileNotFound";
        case HevKrEDFReadCode::NotAFile: return "NotAFile";
        case HevKrEDFReadCode::TooLarge: return "FileTooLarge";
        case HevKrEDFReadCode::TooManyRecords: return "TooManyRecords";
        default: return "FileUnreadable";
    }
}

}  // namespace

RynImportEDFOperator::RynImportEDFOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynImportEDFOperator::~RynImportEDFOperator() = default;

HevKrWString RynImportEDFOperator::GetFeatureType() const { return ImportW(u"HevKrXImportEDF"); }

void RynImportEDFOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddStringParameter(list, ImportW(u"FileName"), 0, ImportW(u""), false, true);
}

void RynImportEDFOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

int RynImportEDFOperator::Execute(int /*mode*/) {
    m_counts = HevKrEDFCreateCounts();
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return 3;
    }
    const HevKrWString fileName = list->GetWString(ImportW(u"FileName"));
    if (fileName.GetLength() == 0) {
        PostErrorMessage("NoFileName", kImportMessages, HevKrMessageError);
        return 3;
    }
    // The whole file is read and checked before anything is created, so a
    // file that cannot be read leaves the document and the undo list as
    // they were.
    const std::unique_ptr<HevKrProgressCallbackInterface> window = m_progressMaker ? m_progressMaker() : nullptr;
    if (window) {
        window->SetTitle(ImportText("Command", fileName).c_str());
        window->SetLabel(ImportText("ReadingFile", fileName).c_str());
    }
    // Reading takes the first third of the bar, creating the rest.
    HevKrProgressStage reading(window.get(), 0.0, 1.0 / 3.0);
    HevKrEDFContent content;
    HevKrEDFReadStatus status;
    bool read = false;
    try {
        const std::filesystem::path path = std::filesystem::u8path(ToUtf8StdString(fileName));
        read = ReadEdfFile(path, content, status, window ? &reading : nullptr);
    } catch (const std::exception& e) {
        status.code = HevKrEDFReadCode::Unreadable;
        status.message = e.what();
        read = false;
    }
    if (!read && status.code == HevKrEDFReadCode::Cancelled) {
        m_counts.cancelled = true;
        PostErrorMessage("ImportCancelled", kImportMessages, {fileName}, HevKrMessageInformation);
        return 0;
    }
    if (!read) {
        PostErrorMessage(ReadFailureKey(status.code), kImportMessages, {fileName, ImportWideOf(status.message)},
                         HevKrMessageError);
        return 3;
    }
    // A file without a single record (empty, or text that is no EDF at
    // all): nothing to import and no undo record.
    if (content.GetEntityCount() == 0) {
        PostErrorMessage("NoRecords", kImportMessages, {fileName}, HevKrMessageWarning);
        return 0;
    }
    const HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (!document) {
        return 3;
    }
    // One undo record "EDF Import", closed also when a creation throws.
    if (window) {
        window->SetLabel(ImportText("CreatingObjects", fileName).c_str());
    }
    HevKrProgressStage creating(window.get(), 1.0 / 3.0, 1.0);
    content.CreateDocumentObjects(document.Get(), &m_counts, window ? &creating : nullptr);
    if (m_counts.cancelled) {
        PostErrorMessage("ImportCancelled", kImportMessages, {fileName}, HevKrMessageInformation);
        return 0;
    }
    if (m_counts.refused > 0 || m_counts.droppedFaces > 0) {
        PostErrorMessage("RecordsRefused", kImportMessages,
                         {ImportDecimal(m_counts.created), ImportDecimal(m_counts.refused),
                          ImportDecimal(m_counts.droppedFaces)},
                         HevKrMessageWarning);
    } else {
        PostErrorMessage("ObjectsImported", kImportMessages, {ImportDecimal(m_counts.created)},
                         HevKrMessageInformation);
    }
    return 0;
}

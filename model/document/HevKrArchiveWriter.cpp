/*
 * Each operation turns one framework value into the host archive's type and passes it to the
 * archive, whose success flag becomes the result. The archive's current position is the only state
 * that changes, so fields land in call order and must be read back in that order. WriteReference
 * makes two archive calls, and therefore brackets them with Position and Rollback.
 */
#include "model/document/HevKrArchiveWriter.h"

#include "model/document/HevKrFeatureInfo.h"
#include "platform/host/archive/opennurbs_archive.h"
#include "platform/host/document/rhinoSdkObject.h"

namespace {

ON_wString ToOn(const HevKrWString& text) {
    // The length test also keeps a negative length from turning into a huge size_t below.
    if (text.GetLength() <= 0 || text.GetData() == nullptr) {
        return ON_wString();
    }
    return ON_wString(std::u16string(text.GetData(), static_cast<std::size_t>(text.GetLength())));
}

}  // namespace

HevKrArchiveWriter::HevKrArchiveWriter(CRhinoDoc* doc, ON_BinaryArchive& archive,
                                       const CRhinoFileWriteOptions* options)
    : m_doc(doc), m_archive(archive), m_options(options) {}

bool HevKrArchiveWriter::WriteBool(bool value) { return m_archive.WriteBool(value); }
bool HevKrArchiveWriter::WriteInt(int value) { return m_archive.WriteInt(value); }
bool HevKrArchiveWriter::WriteLong(std::int32_t value) { return m_archive.WriteLong(static_cast<long>(value)); }
bool HevKrArchiveWriter::WriteDouble(double value) { return m_archive.WriteDouble(value); }

// The buffer is copied by its stated length, so it needs no terminator; empty or null text still
// writes a string field, which keeps the field order intact.
bool HevKrArchiveWriter::WriteText(const HevKrString& text) {
    if (text.GetLength() <= 0 || text.GetData() == nullptr) {
        return m_archive.WriteString(ON_String());
    }
    return m_archive.WriteString(ON_String(std::string(text.GetData(), static_cast<std::size_t>(text.GetLength()))));
}

bool HevKrArchiveWriter::WriteText(const std::string& text) { return m_archive.WriteString(ON_String(text)); }

bool HevKrArchiveWriter::WriteWideText(const HevKrWString& text) { return m_archive.WriteWideString(ToOn(text)); }

bool HevKrArchiveWriter::WriteBools(const std::vector<bool>& values) {
    ON_SimpleArray<bool> a(static_cast<int>(values.size()));
    // std::vector<bool> packs its flags and has no data(), so they are appended one at a time,
    // unlike the numeric arrays.
    for (bool v : values) {
        a.Append(v);
    }
    return m_archive.WriteArray(a);
}

bool HevKrArchiveWriter::WriteInts(const std::vector<std::int32_t>& values) {
    ON_SimpleArray<int> a(static_cast<int>(values.size()));
    a.Append(static_cast<int>(values.size()), values.data());
    return m_archive.WriteArray(a);
}

bool HevKrArchiveWriter::WriteDoubles(const std::vector<double>& values) {
    ON_SimpleArray<double> a(static_cast<int>(values.size()));
    a.Append(static_cast<int>(values.size()), values.data());
    return m_archive.WriteArray(a);
}

bool HevKrArchiveWriter::WriteWideTexts(const std::vector<HevKrWString>& values) {
    ON_ClassArray<ON_wString> a(static_cast<int>(values.size()));
    for (const HevKrWString& v : values) {
        a.Append(ToOn(v));
    }
    return m_archive.WriteArray(a);
}

bool HevKrArchiveWriter::WriteReference(const HevKrFeatureInfo* info) {
    ON_UUID id = ON_nil_uuid;
    ON_COMPONENT_INDEX component = ON_COMPONENT_INDEX::UnsetComponentIndex;
    // A deleted info counts as no reference, so its object is not even asked for.
    const CRhinoObject* object = info != nullptr && !info->IsDeleted() ? info->GetObject() : nullptr;
    if (object != nullptr) {
        id = object->ModelObjectId();
        component = info->GetComponentIndexValue();
    }
    const std::uint64_t start = Position();
    // If the component fails after the id was written, the rollback removes the id too, so no half
    // reference stays in the block.
    if (m_archive.WriteUuid(id) && m_archive.WriteComponentIndex(component)) {
        return true;
    }
    Rollback(start);
    return false;
}

std::uint64_t HevKrArchiveWriter::Position() const { return m_archive.CurrentPosition(); }

void HevKrArchiveWriter::Rollback(std::uint64_t position) { m_archive.SeekBackTo(position); }

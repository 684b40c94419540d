#include "model/document/HevKrArchiveReader.h"

#include "model/document/HevKrFeatureInfo.h"
#include "platform/host/archive/opennurbs_archive.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"

namespace {

HevKrWString FromOn(const ON_wString& text) {
    return text.Length() > 0 ? HevKrWString(text.Array(), text.Length()) : HevKrWString();
}

}  // namespace

HevKrArchiveReader::HevKrArchiveReader(CRhinoDoc* doc, ON_BinaryArchive& archive,
                                       const CRhinoFileReadOptions* options)
    : m_doc(doc), m_archive(archive), m_options(options) {}

bool HevKrArchiveReader::ReadBool(bool& value) { return m_archive.ReadBool(&value); }
bool HevKrArchiveReader::ReadInt(int& value) { return m_archive.ReadInt(&value); }

bool HevKrArchiveReader::ReadLong(std::int32_t& value) {
    long v = 0;
    if (!m_archive.ReadLong(&v)) {
        return false;
    }
    value = static_cast<std::int32_t>(v);
    return true;
}

bool HevKrArchiveReader::ReadDouble(double& value) { return m_archive.ReadDouble(&value); }

bool HevKrArchiveReader::ReadText(HevKrString& text) {
    ON_String s;
    if (!m_archive.ReadString(s)) {
        return false;
    }
    text = s.Length() > 0 ? HevKrString(s.Array(), s.Length()) : HevKrString();
    return true;
}

bool HevKrArchiveReader::ReadText(std::string& text) {
    ON_String s;
    if (!m_archive.ReadString(s)) {
        return false;
    }
    text.assign(s.Array(), static_cast<std::size_t>(s.Length()));
    return true;
}

bool HevKrArchiveReader::ReadWideText(HevKrWString& text) {
    // Into the reader's own buffer: a model's thousands of names cost no
    // allocation each.
    if (!m_archive.ReadWideString(m_wideUnits)) {
        return false;
    }
    text.Assign(m_wideUnits.data(), static_cast<int>(m_wideUnits.size()));
    return true;
}

bool HevKrArchiveReader::ReadBools(std::vector<bool>& values) {
    ON_SimpleArray<bool> a;
    if (!m_archive.ReadArray(a)) {
        return false;
    }
    if (a.Count() > 0) {
        values.resize(static_cast<std::size_t>(a.Count()));
        for (int i = 0; i < a.Count(); ++i) {
            values[static_cast<std::size_t>(i)] = a[i];
        }
    }
    return true;
}

bool HevKrArchiveReader::ReadInts(std::vector<std::int32_t>& values) {
    ON_SimpleArray<int> a;
    if (!m_archive.ReadArray(a)) {
        return false;
    }
    if (a.Count() > 0) {
        values.assign(a.Array(), a.Array() + a.Count());
    }
    return true;
}

bool HevKrArchiveReader::ReadDoubles(std::vector<double>& values) {
    ON_SimpleArray<double> a;
    if (!m_archive.ReadArray(a)) {
        return false;
    }
    if (a.Count() > 0) {
        values.assign(a.Array(), a.Array() + a.Count());
    }
    return true;
}

bool HevKrArchiveReader::ReadWideTexts(std::vector<HevKrWString>& values) {
    ON_ClassArray<ON_wString> a;
    if (!m_archive.ReadArray(a)) {
        return false;
    }
    values.clear();
    values.reserve(static_cast<std::size_t>(a.Count()));
    for (int i = 0; i < a.Count(); ++i) {
        values.push_back(FromOn(a[i]));
    }
    return true;
}

bool HevKrArchiveReader::ReadReference(HevKrRefPtr<HevKrFeatureInfo>& object,
                                       HevKrRefPtr<HevKrFeatureInfo>& component) {
    const std::uint64_t start = Position();
    ON_UUID id;
    ON_COMPONENT_INDEX index;
    if (!m_archive.ReadUuid(id) || !m_archive.ReadComponentIndex(index)) {
        SeekBack(start);
        return false;
    }
    object.Reset();
    component.Reset();
    if (m_doc == nullptr || ON_UuidIsNil(id)) {
        return true;
    }
    const CRhinoObject* found = CRhinoObject::FromId(m_doc->RuntimeSerialNumber(), id);
    if (found == nullptr) {
        return true;
    }
    object = HevKrFeatureInfo::FromObject(found);
    if (index.IsSet()) {
        HevKrRefPtr<HevKrFeatureInfo> part = HevKrFeatureInfo::FromComponent(found, index);
        // A component the object does not have (a damaged or foreign block)
        // leaves the whole object as the reference.
        if (part && part->GetImplPtr() != nullptr && part->GetImplPtr()->HasValidComponent()) {
            component = part;
        }
    }
    return true;
}

std::uint64_t HevKrArchiveReader::Position() const { return m_archive.CurrentPosition(); }
std::uint64_t HevKrArchiveReader::BytesLeft() const { return m_archive.BytesLeft(); }
bool HevKrArchiveReader::SeekBack(std::uint64_t position) { return m_archive.SeekBackTo(position); }

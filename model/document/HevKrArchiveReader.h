// The reading side of the plug-in data block: one operation per field type,
// converting the host archive's strings and arrays to the framework's. Every
// read either succeeds or consumes nothing and leaves its output unchanged.
// Holds the host document (references are resolved in it), the archive and
// the read options (kept, never consulted) for one document read.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

#include <cstdint>
#include <string>
#include <vector>

class CRhinoDoc;
class CRhinoFileReadOptions;
class HevKrFeatureInfo;
class ON_BinaryArchive;

class HevKrArchiveReader {
public:
    HevKrArchiveReader(CRhinoDoc* doc, ON_BinaryArchive& archive, const CRhinoFileReadOptions* options = nullptr);

    CRhinoDoc* GetDocument() const { return m_doc; }
    ON_BinaryArchive& GetArchive() const { return m_archive; }
    const CRhinoFileReadOptions* GetOptions() const { return m_options; }

    bool ReadBool(bool& value);
    bool ReadInt(int& value);
    bool ReadLong(std::int32_t& value);
    bool ReadDouble(double& value);
    bool ReadText(HevKrString& text);
    bool ReadText(std::string& text);
    bool ReadWideText(HevKrWString& text);
    // The vector takes the count read (a count of 0 leaves it unchanged).
    bool ReadBools(std::vector<bool>& values);
    bool ReadInts(std::vector<std::int32_t>& values);
    bool ReadDoubles(std::vector<double>& values);
    // The vector is emptied first.
    bool ReadWideTexts(std::vector<HevKrWString>& values);
    // Reads the model id and the component. When the document holds a live
    // object with that id, `object` refers to the whole object and, when the
    // component is set and exists on the object, `component` to that
    // component; otherwise they are left empty. False only when the fields
    // could not be read (then nothing is consumed).
    bool ReadReference(HevKrRefPtr<HevKrFeatureInfo>& object, HevKrRefPtr<HevKrFeatureInfo>& component);

    std::uint64_t Position() const;
    std::uint64_t BytesLeft() const;
    // Back to an earlier position (false for a later one).
    bool SeekBack(std::uint64_t position);

private:
    CRhinoDoc* m_doc;
    ON_BinaryArchive& m_archive;
    const CRhinoFileReadOptions* m_options;
    // Room reused by every wide text read: a document has a name per
    // parameter, and each would otherwise bring buffers of its own.
    std::u16string m_wideUnits;
};

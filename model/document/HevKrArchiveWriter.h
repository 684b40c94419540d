// The writing side of the plug-in data block: one operation per field type,
// converting the framework's strings and vectors to the host archive's.
// Holds the host document, the archive and the write options (kept, never
// consulted) for the duration of one document write.
#pragma once

#include "framework/HevKrString.h"

#include <cstdint>
#include <string>
#include <vector>

class CRhinoDoc;
class CRhinoFileWriteOptions;
class HevKrFeatureInfo;
class ON_BinaryArchive;

class HevKrArchiveWriter {
public:
    HevKrArchiveWriter(CRhinoDoc* doc, ON_BinaryArchive& archive, const CRhinoFileWriteOptions* options = nullptr);

    CRhinoDoc* GetDocument() const { return m_doc; }
    ON_BinaryArchive& GetArchive() const { return m_archive; }
    const CRhinoFileWriteOptions* GetOptions() const { return m_options; }

    bool WriteBool(bool value);
    bool WriteInt(int value);
    // The archive's 32-bit long.
    bool WriteLong(std::int32_t value);
    bool WriteDouble(double value);
    bool WriteText(const HevKrString& text);
    bool WriteText(const std::string& text);
    bool WriteWideText(const HevKrWString& text);
    bool WriteBools(const std::vector<bool>& values);
    bool WriteInts(const std::vector<std::int32_t>& values);
    bool WriteDoubles(const std::vector<double>& values);
    bool WriteWideTexts(const std::vector<HevKrWString>& values);
    // The host object's model id and the component; the nil id and the unset
    // component for a reference without live host object (null included).
    bool WriteReference(const HevKrFeatureInfo* info);

    // Position for undoing a partial write (see Rollback).
    std::uint64_t Position() const;
    // Drops everything written after the position.
    void Rollback(std::uint64_t position);

private:
    CRhinoDoc* m_doc;
    ON_BinaryArchive& m_archive;
    const CRhinoFileWriteOptions* m_options;
};

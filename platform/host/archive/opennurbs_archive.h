// Stands in for the host SDK: ON_BinaryArchive, the binary archive the plug-in
// stream and the geometry classes write through. The byte form is this
// stand-in's own and fixed: little-endian whatever the machine; int and long
// 32-bit; bool one byte 0 or 1; double IEEE-754 binary64; narrow and wide text
// a u32 unit count (no terminator) and the units (bytes, UTF-16 units); arrays a
// u32 count and the elements; UUID 16 bytes in canonical text order; component
// index int32 type and int32 index.
//
// Reading is always bounded (by the buffer or the chunk being read). A read
// either succeeds and consumes its bytes, or fails, consumes nothing and leaves
// the output unchanged; a count above what the bytes left can hold fails before
// anything is allocated. Failures are not sticky: the next read starts where
// the failed one did. A failed write leaves nothing of the value behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_component_index.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/base/opennurbs_uuid.h"

class ON_BinaryArchive {
public:
    virtual ~ON_BinaryArchive() = default;
    ON_BinaryArchive(const ON_BinaryArchive&) = default;
    ON_BinaryArchive& operator=(const ON_BinaryArchive&) = default;

    bool WriteMode() const { return m_writing; }
    bool ReadMode() const { return !m_writing; }

    // Scalars.
    bool WriteInt(int value);
    bool ReadInt(int* value);
    bool WriteInt(std::size_t count, const int* values);
    bool ReadInt(std::size_t count, int* values);
    // The archive's long is 32 bits. Writing accepts values from INT32_MIN to
    // UINT32_MAX and stores their low 32 bits; anything else fails. The signed
    // read sign-extends, the unsigned one zero-extends.
    bool WriteLong(long value);
    bool WriteLong(unsigned long value);
    bool WriteLong(int value) { return WriteLong(static_cast<long>(value)); }
    bool WriteLong(unsigned int value) { return WriteLong(static_cast<unsigned long>(value)); }
    bool ReadLong(long* value);
    bool ReadLong(unsigned long* value);
    bool WriteBool(bool value);
    bool ReadBool(bool* value);  // any byte other than 0 or 1 fails
    bool WriteDouble(double value);
    bool ReadDouble(double* value);
    bool WriteDouble(std::size_t count, const double* values);
    bool ReadDouble(std::size_t count, double* values);
    bool WriteFloat(float value);
    bool ReadFloat(float* value);
    bool WriteChar(unsigned char value);
    bool ReadChar(unsigned char* value);
    // Raw bytes, no count.
    bool WriteByte(std::size_t count, const void* bytes);
    bool ReadByte(std::size_t count, void* bytes);
    // Fixed-width unsigned integers (the chunk and file layers use them).
    bool WriteInt32(std::uint32_t value);
    bool ReadInt32(std::uint32_t* value);
    bool WriteInt64(std::uint64_t value);
    bool ReadInt64(std::uint64_t* value);

    // Text. A null narrow text writes as the empty text.
    bool WriteString(const char* s);
    bool WriteString(const ON_String& s);
    bool ReadString(ON_String& s);
    bool WriteWideString(const ON_wString& s);
    bool ReadWideString(ON_wString& s);
    // The same into a buffer the caller keeps, so that a reader of many
    // strings allocates once. On failure nothing is consumed and s holds
    // no meaningful text.
    bool ReadWideString(std::u16string& s);
    bool WriteString(const ON_wString& s) { return WriteWideString(s); }
    bool ReadString(ON_wString& s) { return ReadWideString(s); }

    // Arrays: a u32 count, then the elements.
    bool WriteArray(const ON_SimpleArray<bool>& a);
    bool WriteArray(const ON_SimpleArray<int>& a);
    bool WriteArray(const ON_SimpleArray<double>& a);
    bool WriteArray(const ON_ClassArray<ON_wString>& a);
    bool ReadArray(ON_SimpleArray<bool>& a);
    bool ReadArray(ON_SimpleArray<int>& a);
    bool ReadArray(ON_SimpleArray<double>& a);
    bool ReadArray(ON_ClassArray<ON_wString>& a);

    bool WriteUuid(const ON_UUID& uuid);
    bool ReadUuid(ON_UUID& uuid);
    // The type must lie in the range of ON_COMPONENT_INDEX::TYPE (0 to
    // no_type); other values fail the read.
    bool WriteComponentIndex(const ON_COMPONENT_INDEX& ci);
    bool ReadComponentIndex(ON_COMPONENT_INDEX& ci);

    // Byte offset from the start of this archive (reading: of its window).
    virtual std::uint64_t CurrentPosition() const = 0;
    // Bytes a reading archive has left; 0 for a writing archive.
    virtual std::uint64_t BytesLeft() const = 0;
    // Goes back to an earlier position (a composite read that failed part way
    // uses it to consume nothing); false for a later position.
    bool SeekBackTo(std::uint64_t position);

protected:
    explicit ON_BinaryArchive(bool writing) : m_writing(writing) {}

    // Appends n bytes, all or nothing.
    virtual bool PutBytes(const void* p, std::size_t n) = 0;
    // Takes n bytes, all or nothing.
    virtual bool GetBytes(void* p, std::size_t n) = 0;
    // Back to an earlier position: a reading archive re-reads from there, a
    // writing archive drops what was written after it.
    virtual void RestorePosition(std::uint64_t position) = 0;

private:
    bool ReadCount(std::uint32_t* count, std::size_t element_size);

    bool m_writing;
};

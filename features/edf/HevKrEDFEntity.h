// EDF, the plain-text exchange format for surfaces, curves, points and meshes:
// one entity per record, the set of entities of one file, the byte-exact
// writer and the creation of host document objects from records.
//
// File layout (what the writer produces; the reader accepts more, see
// HevKrEDFReader.h):
//   "HEA EDF Version XXXX.X.X.XXX"
//   then every surface ("ENT CP"), curve ("ENT CA"), point ("ENT CQ") and
//   mesh ("ENT SC") record, in that order. A record is its keyword line and
//   the lists NS, NI (not for points) and NR. A list is "NAME=count" and
//   value lines of 5 (NS), 20 (NI) or 9 (NR) values, each value followed by
//   one blank; the last line is always written (an empty list gives one
//   empty line). Lines end with LF.
//   Integers in decimal; a real is the "%.12f" text cut (not rounded) to its
//   first 12 characters; but a value that is what the reader makes of the
//   12-character text one unit of the last digit above that cut (the binary
//   value of 10000000.098 lies just below it) is written as that text, so
//   that a file read and written again keeps its bytes instead of losing a
//   unit at each pass. A value whose sign and integer digits do not fit 12
//   characters (1e12 and above, -1e11 and below) is written instead in the
//   shortest exponent form of at most 12 characters ("1.2345678e15"), which
//   the reader reads back; a plain cut would turn it into another number.
//
// Entity kinds (NS[0]): surfaces 1 (single span), 4 (NURBS), 5 (rational
// NURBS); curves 257, 260, 261 likewise; point 256; mesh 769.
//
// Records are checked when their object is made. Beyond the length checks of
// the layout, a record is refused when a value it uses is not finite, when
// its knot values decrease, when its orders or multiplicities do not give the
// number of control points it holds, or when a single-span record has fewer
// than two points in a direction. Mesh faces naming a vertex outside 1..V
// (or with a corner count other than 3 and 4) are left out, the rest of the
// mesh is made. Every size is computed in 64 bits before anything is sized
// from it.
//
// Entities are plain values (no reference count, no virtual destructor: the
// base's destructor is protected, so none is deleted through the base).
// User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrCallback.h"
#include "framework/HevKrString.h"

#include <cstdint>
#include <string>
#include <vector>

class HevKrFeatureInfo;
class HevKrFile;
class HevKrPartDocument;
class Krx3DPoint;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

// Entity kinds.
enum : int {
    kEdfSurfaceBezier = 1,
    kEdfSurfaceNurbs = 4,
    kEdfSurfaceRational = 5,
    kEdfPoint = 256,
    kEdfCurveBezier = 257,
    kEdfCurveNurbs = 260,
    kEdfCurveRational = 261,
    kEdfMesh = 769,
};

// Why a record makes no object (Ok when it does).
enum class HevKrEDFRecordFault {
    Ok = 0,
    NoKind,          // NS is empty
    WrongKind,       // NS[0] is no kind of this record
    BadLength,       // NI or NR does not hold what the layout asks
    BadCounts,       // orders, multiplicities and point counts disagree
    DecreasingKnots, // a knot value below its predecessor
    NotFinite,       // a knot, coordinate or weight that is NaN or infinite
    NoObject,        // the record is sound but no host object was made
};

// The text of a fault, for reports (English; the dialogs use their tables).
const char* HevKrEDFFaultText(HevKrEDFRecordFault fault);

class HevKrEDFEntity {
public:
    HevKrEDFEntity() = default;
    HevKrEDFEntity(const HevKrEDFEntity&) = default;
    HevKrEDFEntity& operator=(const HevKrEDFEntity&) = default;
    // Moving takes the lists over and leaves those of the source empty.
    HevKrEDFEntity(HevKrEDFEntity&& other) noexcept;
    HevKrEDFEntity& operator=(HevKrEDFEntity&& other) noexcept;

    // Checks the record, builds its geometry and adds one object to the
    // current part document; false when a check fails or nothing was added.
    virtual bool CreateDocumentObject() = 0;
    // Writes the keyword line and the lists; false when a write failed.
    virtual bool Write(HevKrFile& file) const = 0;

    // Appends the record's text (keyword line and lists, LF line ends).
    virtual void AppendText(std::string& out) const = 0;
    // The object made in the given document (null: the current one), with
    // the reason when none is made.
    virtual HevKrEDFRecordFault CreateObjectIn(HevKrPartDocument* document) = 0;

    // The first non-empty list of a kind wins: a setter moves its argument in
    // when the entity's list is empty, otherwise drops it and counts it.
    void SetNS(std::vector<int> values);
    void SetNX(std::vector<int> values);
    void SetNI(std::vector<int> values);
    void SetNV(std::vector<int> values);
    void SetNR(std::vector<double> values);

    const std::vector<int>& GetNS() const { return m_ns; }
    const std::vector<int>& GetNX() const { return m_nx; }
    const std::vector<int>& GetNI() const { return m_ni; }
    const std::vector<int>& GetNV() const { return m_nv; }
    const std::vector<double>& GetNR() const { return m_nr; }
    int GetRepeatedListCount() const { return m_repeatedListCount; }
    // The kind (NS[0]), or 0 when NS is empty.
    int GetKind() const { return m_ns.empty() ? 0 : m_ns[0]; }

    // One list each, as the layout says (5, 20 and 9 values a line).
    bool WriteNS(HevKrFile& file) const;
    bool WriteNI(HevKrFile& file) const;
    bool WriteNR(HevKrFile& file) const;

protected:
    ~HevKrEDFEntity() = default;
    // The keyword line and NS, NI (when withNI) and NR.
    void AppendRecord(std::string& out, const char* keyword, bool withNI) const;
    bool WriteText(HevKrFile& file) const;

    int m_repeatedListCount = 0;
    std::vector<int> m_ns;
    std::vector<int> m_nx;
    std::vector<int> m_ni;
    std::vector<int> m_nv;
    std::vector<double> m_nr;
};

class HevKrEDFSurface final : public HevKrEDFEntity {
public:
    HevKrEDFSurface() = default;
    // The record of the surface as kind 1, 4 or 5 (the reference is dropped
    // before returning); another kind leaves only NS.
    HevKrEDFSurface(HevKrRefPtr<KrxNurbsDiPar> surface, int kind);

    bool CreateDocumentObject() override;
    bool Write(HevKrFile& file) const override;
    void AppendText(std::string& out) const override;
    HevKrEDFRecordFault CreateObjectIn(HevKrPartDocument* document) override;

    // The kernel surface of the record; null, with the reason, when refused.
    HevKrRefPtr<KrxNurbsDiPar> BuildSurface(HevKrEDFRecordFault* fault = nullptr) const;
};

class HevKrEDFCurve final : public HevKrEDFEntity {
public:
    HevKrEDFCurve() = default;
    // The record of the curve as kind 257, 260 or 261.
    HevKrEDFCurve(HevKrRefPtr<KrxNurbsMonoForm> curve, int kind);

    bool CreateDocumentObject() override;
    bool Write(HevKrFile& file) const override;
    void AppendText(std::string& out) const override;
    HevKrEDFRecordFault CreateObjectIn(HevKrPartDocument* document) override;

    HevKrRefPtr<KrxNurbsMonoForm> BuildCurve(HevKrEDFRecordFault* fault = nullptr) const;
};

class HevKrEDFPoint final : public HevKrEDFEntity {
public:
    HevKrEDFPoint() = default;
    explicit HevKrEDFPoint(const Krx3DPoint& point);

    bool CreateDocumentObject() override;
    bool Write(HevKrFile& file) const override;
    void AppendText(std::string& out) const override;
    HevKrEDFRecordFault CreateObjectIn(HevKrPartDocument* document) override;

    // x, y, z of the record; false, with the reason, when refused.
    bool BuildPoint(double xyz[3], HevKrEDFRecordFault* fault = nullptr) const;
};

// What a mesh record gives: the faces that name vertices of the record
// (count, then 1-based indices), their number, the faces left out and the
// vertices (x, y, z each).
struct HevKrEDFMeshData {
    int faceCount = 0;
    int droppedFaces = 0;
    std::vector<int> faceList;
    std::vector<double> vertices;
};

class HevKrEDFMesh final : public HevKrEDFEntity {
public:
    HevKrEDFMesh() = default;
    // NS 769, and NI and NR from the host mesh when the reference is a mesh
    // object (null: only NS).
    explicit HevKrEDFMesh(const HevKrFeatureInfo* object);
    // From mesh data directly: faces as in the record (count, indices from 1).
    HevKrEDFMesh(int faceCount, const std::vector<int>& faceList, const std::vector<double>& vertices);

    bool CreateDocumentObject() override;
    bool Write(HevKrFile& file) const override;
    void AppendText(std::string& out) const override;
    HevKrEDFRecordFault CreateObjectIn(HevKrPartDocument* document) override;

    bool BuildMesh(HevKrEDFMeshData& data, HevKrEDFRecordFault* fault = nullptr) const;
};

// Counts of one CreateDocumentObjects run.
struct HevKrEDFCreateCounts {
    int created = 0;
    int refused = 0;      // records that failed a check or made no object
    int droppedFaces = 0; // mesh faces left out of the meshes made
    bool cancelled = false; // the progress was cancelled: nothing was kept
};

// The entities of one file, in four ordered sequences held by value.
class HevKrEDFContent {
public:
    std::vector<HevKrEDFSurface> surfaces;
    std::vector<HevKrEDFCurve> curves;
    std::vector<HevKrEDFPoint> points;
    std::vector<HevKrEDFMesh> meshes;

    void AddSurface(const HevKrEDFSurface& e) { surfaces.push_back(e); }
    void AddCurve(const HevKrEDFCurve& e) { curves.push_back(e); }
    void AddPoint(const HevKrEDFPoint& e) { points.push_back(e); }
    void AddMesh(const HevKrEDFMesh& e) { meshes.push_back(e); }
    HevKrEDFContent& operator+=(const HevKrEDFSurface& e) { AddSurface(e); return *this; }
    HevKrEDFContent& operator+=(const HevKrEDFCurve& e) { AddCurve(e); return *this; }
    HevKrEDFContent& operator+=(const HevKrEDFPoint& e) { AddPoint(e); return *this; }
    HevKrEDFContent& operator+=(const HevKrEDFMesh& e) { AddMesh(e); return *this; }

    std::size_t GetEntityCount() const { return surfaces.size() + curves.size() + points.size() + meshes.size(); }
    void Clear();

    // The whole file's text: header line, then every record.
    std::string ToText() const;

    // Writes the file: the text goes to a new temporary file beside the
    // target, which then replaces the target by a rename, so a failed write
    // never leaves a half-written file nor touches an existing one. False
    // when the file cannot be made, written, closed or renamed; error (when
    // not null) then receives the reason.
    bool WriteFile(const HevKrWString& fileName) const;
    bool WriteFile(const HevKrWString& fileName, std::string* error) const;

    // Creates the objects of all entities in the current part document (or
    // the given one) inside one undo record "EDF Import" (not forced: an open
    // record stays open and the objects join it); returns how many were
    // created. Without document: 0 and no undo record. A record that was open
    // before stays open (only a record opened here is closed here).
    //
    // With a progress callback the creation reports the part of the entities
    // done; when it answers cancel, every change the creation made is taken
    // back (the document, its undo and redo steps and its modified flag as
    // they were), counts->cancelled is set and 0 returned.
    int CreateDocumentObjects();
    int CreateDocumentObjects(HevKrPartDocument* document, HevKrEDFCreateCounts* counts,
                              HevKrCallback* progress = nullptr);
};

// The header line, without line end.
extern const char* const kEdfHeaderLine;

// Text of one real as the layout writes it (at most 12 characters).
std::string FormatEdfReal(double value);
// Appends a list ("name=count" line and value lines, LF line ends).
void AppendEdfIntList(std::string& out, const char* name, int valuesPerLine, const std::vector<int>& values);
void AppendEdfRealList(std::string& out, const char* name, int valuesPerLine, const std::vector<double>& values);
// The same lists written to a file; false when a write failed.
bool WriteEdfIntList(HevKrFile& file, const char* name, int valuesPerLine, const std::vector<int>& values);
bool WriteEdfRealList(HevKrFile& file, const char* name, int valuesPerLine, const std::vector<double>& values);

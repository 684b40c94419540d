// Recreates a curve from the kernel text dump by the key line of its block.
#pragma once

class HevKrFile;
class KrxCurve;

// Result of ReadCurveDump.
enum KrxCurveDumpResult {
    kCurveDumpRead = 0,        // a curve was recreated from its block
    kCurveDumpNoFile = 1,      // null file: nothing read, the curve unchanged
    kCurveDumpUnknownKey = 2,  // the key line names no readable kind (or the file ended)
    kCurveDumpDamaged = 3      // the block could not be read: no curve
};

// Reads the next block of the dump. Its key line decides the kind: a curve
// family ("KrxNurbsMonoForm") or a curve on surface ("KrxNurbsPCurve").
// The curve pointer then holds one reference to the new curve; what it held
// before is released. For any other key (consumed; the rest of that block
// stays unread) and for a damaged block the pointer is left null, never
// holding a half-read curve. A null file leaves the pointer as it was.
// A family of several forms is no single curve (its evaluation writes every
// form where callers expect one point): its block reads as damaged.
KrxCurveDumpResult ReadCurveDump(HevKrFile* const& file, KrxCurve*& curve);

// The same for the curves of a wire, which may also be lines ("KrxLine")
// and circles ("KrxCircle").
KrxCurveDumpResult ReadWireCurveDump(HevKrFile* const& file, KrxCurve*& curve);

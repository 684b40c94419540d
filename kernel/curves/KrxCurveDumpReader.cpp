/*
 * Turns the next block of a text dump into a new curve: the key line picks the class, and the
 * object then reads the rest of its block itself. Both public readers share one routine and differ
 * only in whether lines and circles are accepted. The caller's old curve is released once the key
 * is read, whatever the outcome.
 */
#include "kernel/curves/KrxCurveDumpReader.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"

#include <string>

namespace {

KrxCurveDumpResult ReadBlock(HevKrFile* const& file, KrxCurve*& curve, bool lineAndCircle) {
    if (file == nullptr) {
        return kCurveDumpNoFile;
    }
    HevKrString piece;
    const int length = file->ReadLine(piece);
    std::string key;
    // At the end of the file the key stays empty, matches no kind and ends as an unknown key.
    if (length != 0 && piece.GetData() != nullptr) {
        key.assign(piece.GetData(), static_cast<std::size_t>(piece.GetLength()));
    }
    KrxCurve* created = nullptr;
    KrxNurbsMonoForm* family = nullptr;
    if (key == "KrxNurbsPCurve") {
        created = new KrxNurbsPCurve();
    } else if (key == "KrxNurbsMonoForm") {
        family = new KrxNurbsMonoForm();
        created = family;
    } else if (lineAndCircle && key == "KrxLine") {
        created = new KrxLine();
    } else if (lineAndCircle && key == "KrxCircle") {
        created = new KrxCircle();
    }
    if (curve != nullptr) {
        curve->Release();
    }
    curve = nullptr;
    if (created == nullptr) {
        return kCurveDumpUnknownKey;
    }
    // A block that its reader refuses gives no curve rather than a default
    // one that would pass for the dumped geometry.
    if (!created->Read(*file, false) || (family != nullptr && family->GetNumberOfForms() != 1)) {
        created->Release();
        return kCurveDumpDamaged;
    }
    curve = created;
    return kCurveDumpRead;
}

}  // namespace

KrxCurveDumpResult ReadCurveDump(HevKrFile* const& file, KrxCurve*& curve) { return ReadBlock(file, curve, false); }

KrxCurveDumpResult ReadWireCurveDump(HevKrFile* const& file, KrxCurve*& curve) {
    return ReadBlock(file, curve, true);
}

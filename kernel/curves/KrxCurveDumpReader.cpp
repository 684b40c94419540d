#include "kernel/curves/KrxCurveDumpReader.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"

#include <string>

KrxCurveDumpResult ReadCurveDump(HevKrFile* const& file, KrxCurve*& curve) {
    if (file == nullptr) {
        return kCurveDumpNoFile;
    }
    HevKrString piece;
    const int length = file->ReadLine(piece);
    std::string key;
    if (length != 0 && piece.GetData() != nullptr) {
        key.assign(piece.GetData(), static_cast<std::size_t>(piece.GetLength()));
    }
    KrxCurve* created = nullptr;
    if (key == "KrxNurbsPCurve") {
        created = new KrxNurbsPCurve();
    } else if (key == "KrxNurbsMonoForm") {
        created = new KrxNurbsMonoForm();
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
    if (!created->Read(*file, false)) {
        created->Release();
        return kCurveDumpDamaged;
    }
    curve = created;
    return kCurveDumpRead;
}

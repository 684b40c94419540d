// The wire's block of the kernel text dump and its debug print.
#include "kernel/curves/KrxWire.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxCurveDumpReader.h"
#include "kernel/curves/KrxDumpText.h"

#include <cstdio>
#include <string>

namespace {

const char kWireKey[] = "KrxWire";
const char kWireEnd[] = "End Of KrxWire";

// Releases the curves of a block that is given up.
void ReleaseAll(std::vector<KrxCurve*>& curves) {
    for (KrxCurve* curve : curves) {
        if (curve != nullptr) {
            curve->Release();
        }
    }
    curves.clear();
}

}  // namespace

void KrxWire::Write(HevKrFile& file) const {
    file.WriteLine(kWireKey);
    file.WriteLine(HevKrFormatC("Closed = %d", m_closed ? 1 : 0));
    file.WriteLine(HevKrFormatC("NbCrv = %d", m_curveCount));
    for (int i = 0; i < m_curveCount; ++i) {
        m_curves[static_cast<std::size_t>(i)]->Write(file);
    }
    file.WriteLine(kWireEnd);
}

bool KrxWire::Read(HevKrFile& file) {
    KrxDumpLineReader reader(file);
    std::string line;
    reader.Next(line);
    if (line != kWireKey) {
        return false;
    }

    // The "Closed" line is optional: without it the wire is open and the
    // line read is the count line.
    bool closed = false;
    if (reader.Next(line) == 0) {
        return false;
    }
    if (!line.empty() && line[0] == 'C') {
        int value = 0;
        if (HevKrScanC(line.c_str(), "Closed = %d", &value) != 1) {
            value = 0;
        }
        closed = value > 0;
        if (reader.Next(line) == 0) {
            return false;
        }
    }
    // A count that cannot be read, or a negative one, leaves nothing to
    // trust in the block.
    int count = 0;
    if (HevKrScanC(line.c_str(), "NbCrv = %d", &count) != 1 || count < 0) {
        return false;
    }

    // The curves are gathered apart and taken over only once the whole block
    // has been read: a block that is damaged, holds fewer curve blocks than
    // its count, a kind that cannot be read back, or lacks its end line
    // leaves the wire as it was and no null entry anywhere. Nothing is
    // reserved by the count, which may be anything.
    std::vector<KrxCurve*> curves;
    HevKrFile* const source = &file;
    for (int i = 0; i < count; ++i) {
        KrxCurve* curve = nullptr;
        if (ReadWireCurveDump(source, curve) != kCurveDumpRead || curve == nullptr) {
            if (curve != nullptr) {
                curve->Release();
            }
            ReleaseAll(curves);
            return false;
        }
        curves.push_back(curve);
    }
    reader.Next(line);
    if (line != kWireEnd) {
        ReleaseAll(curves);
        return false;
    }

    ReleaseCurves();
    m_curves.swap(curves);
    m_curveCount = static_cast<int>(m_curves.size());
    m_closed = closed;
    FreeParametrisation();
    FreeProjectors();
    return true;
}

void KrxWire::Print() const {
    HevKrFprintfC(stdout, "Wire : \n");
    HevKrFprintfC(stdout, "  NbCrv = %d \n", m_curveCount);
    for (int i = 0; i < m_curveCount; ++i) {
        HevKrFprintfC(stdout, "  Crvv( %d ) = %p \n", i, static_cast<const void*>(m_curves[static_cast<std::size_t>(i)]));
    }
    HevKrFprintfC(stdout, "End Of KrxWire\n");
}

#include "kernel/primitives/Krx3DVector.h"

#include "framework/HevKrString.h"
#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"

Krx3DVector::Krx3DVector(const std::vector<double>& values) {
    if (values.size() < 3) {
        throw HevKrException();
    }
    m_v[0] = values[0];
    m_v[1] = values[1];
    m_v[2] = values[2];
}

Krx3DVector Krx3DVector::SetUnit(const double* a) {
    const double len = Vec3Length(a);
    if (len == 0.0) {
        Vec3Copy(a, m_v);
    } else {
        Vec3Divide(a, len, m_v);
    }
    return *this;
}

Krx3DVector Krx3DVector::SetScaledUnit(double s, const double* a) {
    const double len = Vec3Length(a);
    if (len == 0.0) {
        Vec3Copy(a, m_v);
    } else {
        Vec3Scale(s / len, a, m_v);
    }
    return *this;
}

HevKrString Krx3DVector::ToString() const {
    HevKrString text("(");
    text += HevKrString(m_v[0]);
    text += ";";
    text += HevKrString(m_v[1]);
    text += ",";
    text += HevKrString(m_v[2]);
    text += ")";
    return text;
}

// Dump block: header, one value line, end line. Only the header is checked on
// reading; values the scan does not reach keep theirs.
void Krx3DVector::WriteDump(const HevKrRefPtr<HevKrFile>& file) const {
    if (!file) {
        return;
    }
    file->WriteLine(std::string_view("Krx3DVector"));
    file->WriteLine(HevKrFormatC("VX = %14.12lg, VY = %14.12lg, VZ = %14.12lg", m_v[0], m_v[1], m_v[2]));
    file->WriteLine(std::string_view("End Of Krx3DVector"));
}

void Krx3DVector::ReadDump(const HevKrRefPtr<HevKrFile>& file) {
    if (!file) {
        return;
    }
    HevKrString line;
    file->ReadLine(line);
    if (line != "Krx3DVector") {
        return;
    }
    file->ReadLine(line);
    HevKrScanC(line.GetData(), "VX = %lg, VY = %lg, VZ = %lg", &m_v[0], &m_v[1], &m_v[2]);
    file->ReadLine(line);
}

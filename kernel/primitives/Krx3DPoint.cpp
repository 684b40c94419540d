#include "kernel/primitives/Krx3DPoint.h"

#include <cstdio>

#include "framework/HevKrString.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"

Krx3DPoint::Krx3DPoint(const std::vector<double>& values) {
    if (values.size() < 3) {
        throw HevKrException();
    }
    m_p[0] = values[0];
    m_p[1] = values[1];
    m_p[2] = values[2];
}

void Krx3DPoint::Print(const char* label) const { Vec3Print(m_p, label); }

HevKrString Krx3DPoint::ToString() const {
    HevKrString text("(");
    text += HevKrString(m_p[0]);
    text += ";";
    text += HevKrString(m_p[1]);
    text += ";";
    text += HevKrString(m_p[2]);
    text += ")";
    return text;
}

// Dump block: header, one value line, end line. Only the header is checked on
// reading; values the scan does not reach keep theirs.
void Krx3DPoint::WriteDump(const HevKrRefPtr<HevKrFile>& file) const {
    if (!file) {
        return;
    }
    file->WriteLine(std::string_view("Krx3DPoint"));
    file->WriteLine(HevKrFormatC("PX = %14.12lg, PY = %14.12lg, PZ = %14.12lg", m_p[0], m_p[1], m_p[2]));
    file->WriteLine(std::string_view("End Of Krx3DPoint"));
}

void Krx3DPoint::ReadDump(const HevKrRefPtr<HevKrFile>& file) {
    if (!file) {
        return;
    }
    HevKrString line;
    file->ReadLine(line);
    if (line != "Krx3DPoint") {
        return;
    }
    file->ReadLine(line);
    HevKrScanC(line.GetData(), "PX = %lg, PY = %lg, PZ = %lg", &m_p[0], &m_p[1], &m_p[2]);
    file->ReadLine(line);
}

void Krx3DPoint::ShowTmp(int color) const { HevKrTmpShow::Point(*this, color); }

void Krx3DPoint::ShowTmpText(const HevKrWString& text, int color, double size, int kind,
                             const Krx3DDirection* direction) const {
    HevKrTmpShow::Text(*this, text, color, size, kind, direction);
}

void Krx3DPoint::ShowTmpText(int color, const HevKrString& text, double size, int kind,
                             const Krx3DDirection* direction, bool switchOn) const {
    HevKrTmpShow::Text(*this, color, text, size, kind, direction, switchOn);
}

void Krx3DPoint::ShowTmpInteger(int value, int color) const { HevKrTmpShow::Integer(*this, value, color); }

void Krx3DPoint::ShowTmpIntegerPair(int first, int second, int color) const {
    HevKrTmpShow::IntegerPair(*this, first, second, color);
}

void Krx3DPoint::ShowTmpNumber(double value, int color, int digits, int kind, const Krx3DDirection* direction,
                               double size) const {
    HevKrTmpShow::Number(*this, value, color, digits, kind, direction, size);
}

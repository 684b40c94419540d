/*
 * Builds point, text, line and arrow elements and puts them into the process-wide container. Each
 * HevKrTmpShow function makes an element, sets its colour and other display fields, and only then
 * adds it. Adding does not publish an event, so listeners are told when the container next
 * notifies them. If the container is locked, the element is simply released.
 */
#include "kernel/primitives/HevKrTmpDataElement.h"

#include <string>

#include "framework/HevKrNumberText.h"

bool HevKrTmpDataPolyLine::GetPoint(int index, Krx3DPoint& point) const {
    if (index < 0 || index >= GetPointCount()) {
        return false;
    }
    // Coordinates lie flat as x, y, z triples: point 2 starts at entry 6. An index out of range
    // leaves the output point as it was.
    const std::size_t at = 3 * static_cast<std::size_t>(index);
    point.Set(m_coordinates[at], m_coordinates[at + 1], m_coordinates[at + 2]);
    return true;
}

HevKrRefPtr<HevKrTmpDataArrow> MakeTmpDataArrow(const Krx3DPoint& point, const Krx3DVector& vector, double length) {
    // The vector supplies the direction and the length is passed separately. Adopt takes over the
    // new object's first reference.
    return HevKrRefPtr<HevKrTmpDataArrow>::Adopt(new HevKrTmpDataArrow(point, Krx3DDirection(vector), length));
}

HevKrRefPtr<HevKrTmpDataLine> MakeTmpDataLine(const Krx3DPoint& start, const Krx3DPoint& end) {
    return HevKrRefPtr<HevKrTmpDataLine>::Adopt(new HevKrTmpDataLine(start, end));
}

namespace {

// Narrow formatted text widened byte by byte.
HevKrWString Widened(const std::string& text) { return HevKrWString(text.c_str()); }

// The holder is passed by value so that a holder of a derived type converts to the base type. The
// container takes this copy, and the caller's own reference lasts until its holder goes.
void Add(HevKrRefPtr<HevKrTmpDataElement> element) {
    HevKrTmpDataContainer::GetInstance()->AddElement(std::move(element));
}

HevKrRefPtr<HevKrTmpDataText> MakeText(const Krx3DPoint& point, const HevKrWString& text, int kind, int color) {
    HevKrRefPtr<HevKrTmpDataText> element = HevKrRefPtr<HevKrTmpDataText>::Adopt(new HevKrTmpDataText(point, text, kind));
    element->color = color;
    return element;
}

}  // namespace

namespace HevKrTmpShow {

void Point(const Krx3DPoint& point, int color) {
    HevKrRefPtr<HevKrTmpDataPoint> element = HevKrRefPtr<HevKrTmpDataPoint>::Adopt(new HevKrTmpDataPoint(point));
    element->color = color;
    Add(element);
}

void Text(const Krx3DPoint& point, const HevKrWString& text, int color, double size, int kind,
          const Krx3DDirection* direction) {
    HevKrRefPtr<HevKrTmpDataText> element = MakeText(point, text, kind, color);
    element->SetSize(size);
    // A direction counts only for this text kind; it is ignored for the others, and null leaves
    // the element's own setting.
    if (kind == kTmpTextOwnDirection && direction != nullptr) {
        element->SetDirection(*direction);
    }
    Add(element);
}

void Text(const Krx3DPoint& point, int color, const HevKrString& text, double size, int kind,
          const Krx3DDirection* direction, bool switchOn) {
    // This overload passes the HevKrString to the element as it is, without widening it first.
    HevKrRefPtr<HevKrTmpDataText> element = HevKrRefPtr<HevKrTmpDataText>::Adopt(new HevKrTmpDataText(point, text, kind));
    element->color = color;
    element->SetSize(size);
    if (kind == kTmpTextOwnDirection && direction != nullptr) {
        element->SetDirection(*direction);
    }
    element->SetSwitch(switchOn);
    Add(element);
}

void Integer(const Krx3DPoint& point, int value, int color) {
    // The number is padded to at least six characters: 42 gets four leading blanks, while a longer
    // number is not cut. The text size stays at the element's default.
    Add(MakeText(point, Widened(HevKrFormatC("%6d", value)), kTmpTextPlusZ, color));
}

void IntegerPair(const Krx3DPoint& point, int first, int second, int color) {
    Add(MakeText(point, Widened(HevKrFormatC("%6d, %6d", first, second)), kTmpTextPlusZ, color));
}

void Number(const Krx3DPoint& point, double value, int color, int digits, int kind, const Krx3DDirection* direction,
            double size) {
    HevKrRefPtr<HevKrTmpDataText> element;
    // Zero digits selects fixed text with three decimals, so 3.14159 becomes 3.142 after one
    // blank. Otherwise the element receives the number itself and the digit count.
    if (digits != 0) {
        element = HevKrRefPtr<HevKrTmpDataText>::Adopt(new HevKrTmpDataText(point, value, digits, kind));
    } else {
        element = HevKrRefPtr<HevKrTmpDataText>::Adopt(
            new HevKrTmpDataText(point, Widened(HevKrFormatC("%6.3f", value)), kind));
    }
    element->color = color;
    element->SetSize(size);
    if (kind == kTmpTextOwnDirection && direction != nullptr) {
        element->SetDirection(*direction);
    }
    Add(element);
}

void Line(const Krx3DPoint& start, const Krx3DPoint& end, int color) {
    HevKrRefPtr<HevKrTmpDataLine> element = MakeTmpDataLine(start, end);
    element->color = color;
    Add(element);
}

void Line(const Krx3DPoint& start, const Krx3DPoint& end, int color, int lineWidth) {
    HevKrRefPtr<HevKrTmpDataLine> element = MakeTmpDataLine(start, end);
    element->color = color;
    // The overload without a width keeps the element's default of 2.
    element->lineWidth = lineWidth;
    Add(element);
}

void Arrow(const Krx3DPoint& start, const Krx3DVector& direction, double length, int color) {
    HevKrRefPtr<HevKrTmpDataArrow> element = MakeTmpDataArrow(start, direction, length);
    element->color = color;
    Add(element);
}

}  // namespace HevKrTmpShow

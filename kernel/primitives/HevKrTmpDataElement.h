// The simple kinds of temporary display element: a point, a segment, a
// polyline, a text (or number) at a point and an arrow. Geometry code makes
// one, sets its display fields and hands it to
// HevKrTmpDataContainer::AddElement; the display finds the kind by class.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrTmpDataPoint : public HevKrTmpDataElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDataPoint, HevKrTmpDataElement)
    explicit HevKrTmpDataPoint(const Krx3DPoint& point) : m_point(point) {}
    ~HevKrTmpDataPoint() override = default;

    void GetPoint(Krx3DPoint& point) const { point = m_point; }
    Krx3DPoint GetPoint() const { return m_point; }
    void SetPoint(const Krx3DPoint& point) { m_point = point; }

private:
    Krx3DPoint m_point;
};

class HevKrTmpDataLine : public HevKrTmpDataElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDataLine, HevKrTmpDataElement)
    HevKrTmpDataLine(const Krx3DPoint& start, const Krx3DPoint& end) : m_start(start), m_end(end) {}
    // From the line's start to its end (parameter 1).
    explicit HevKrTmpDataLine(const Krx3DLine& line) { SetLine(line); }
    ~HevKrTmpDataLine() override = default;

    void GetPoints(Krx3DPoint& start, Krx3DPoint& end) const {
        start = m_start;
        end = m_end;
    }
    // The line from start to end.
    void GetLine(Krx3DLine& line) const { line = Krx3DLine(m_start, m_end); }
    void SetPoints(const Krx3DPoint& start, const Krx3DPoint& end) {
        m_start = start;
        m_end = end;
    }
    void SetLine(const Krx3DLine& line) {
        line.GetPoint(m_start);
        line.PointAt(1.0, m_end);
    }

private:
    Krx3DPoint m_start;
    Krx3DPoint m_end;
};

class HevKrTmpDataPolyLine : public HevKrTmpDataElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDataPolyLine, HevKrTmpDataElement)
    // mode: 0 the line, 1 the points, 2 the line and the points, 3 the line.
    // segments set: points drawn pairwise as separate segments.
    HevKrTmpDataPolyLine(const std::vector<double>& coordinates, int segments, int mode, double factor)
        : m_coordinates(coordinates), m_segments(segments), m_mode(mode), m_factor(factor) {}
    // Empty, with room for 100 points.
    HevKrTmpDataPolyLine(int segments, int mode, double factor)
        : m_segments(segments), m_mode(mode), m_factor(factor) {
        m_coordinates.reserve(300);
    }
    ~HevKrTmpDataPolyLine() override = default;

    void AddPoint(const Krx3DPoint& point) {
        m_coordinates.push_back(point.GetX());
        m_coordinates.push_back(point.GetY());
        m_coordinates.push_back(point.GetZ());
    }
    void AddCoordinates(const std::vector<double>& coordinates) {
        m_coordinates.insert(m_coordinates.end(), coordinates.begin(), coordinates.end());
    }
    // Whole points only: a trailing partial point does not count.
    int GetPointCount() const { return static_cast<int>(m_coordinates.size() / 3); }
    // False, point unchanged, for an index outside the whole points.
    bool GetPoint(int index, Krx3DPoint& point) const;
    void GetCoordinates(std::vector<double>& coordinates) const { coordinates = m_coordinates; }
    void ClearPoints() { m_coordinates.clear(); }
    int GetSegments() const { return m_segments; }
    int GetMode() const { return m_mode; }
    double GetFactor() const { return m_factor; }

private:
    std::vector<double> m_coordinates;
    int m_segments = 0;
    int m_mode = 0;
    double m_factor = 1.0;
};

// Text kinds: the direction the text runs in.
enum HevKrTmpTextKind {
    kTmpTextMinusX = 0,
    kTmpTextPlusX = 1,
    kTmpTextMinusY = 2,
    kTmpTextPlusY = 3,
    kTmpTextPlusZ = 4,
    kTmpTextMinusZ = 5,
    kTmpTextOwnDirection = 6
};

class HevKrTmpDataText : public HevKrTmpDataElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDataText, HevKrTmpDataElement)
    HevKrTmpDataText(const Krx3DPoint& position, const HevKrString& text, int kind)
        : m_position(position), m_text(text), m_kind(kind) {}
    HevKrTmpDataText(const Krx3DPoint& position, const HevKrWString& text, int kind)
        : m_position(position), m_wideText(text), m_kind(kind) {}
    // A number shown with the given digit count.
    HevKrTmpDataText(const Krx3DPoint& position, double number, int digits, int kind)
        : m_position(position), m_number(number), m_isNumber(true), m_digits(digits), m_kind(kind) {}
    ~HevKrTmpDataText() override = default;

    void SetText(const HevKrString& text, int kind) {
        m_text = text;
        m_kind = kind;
        m_isNumber = false;
    }
    void SetWideText(const HevKrWString& text, int kind) {
        m_wideText = text;
        m_kind = kind;
        m_isNumber = false;
    }
    void SetNumber(double number, int digits, int kind) {
        m_number = number;
        m_digits = digits;
        m_kind = kind;
        m_isNumber = true;
    }
    // Makes the text run along the direction (kind 6).
    void SetDirection(const Krx3DDirection& direction) {
        m_direction = direction;
        m_kind = kTmpTextOwnDirection;
    }
    void SetSize(double size) { m_size = size; }
    void SetFramed(bool framed) { m_framed = framed; }
    void SetLeaderLine(bool leaderLine) { m_leaderLine = leaderLine; }
    void SetPosition(const Krx3DPoint& position) { m_position = position; }
    void GetPosition(Krx3DPoint& position) const { position = m_position; }
    Krx3DPoint GetPosition() const { return m_position; }
    HevKrString GetText() const { return m_text; }
    HevKrWString GetWideText() const { return m_wideText; }
    void GetNumber(double& number, int& digits) const {
        number = m_number;
        digits = m_digits;
    }
    bool IsNumber() const { return m_isNumber; }
    bool IsFramed() const { return m_framed; }
    bool HasLeaderLine() const { return m_leaderLine; }
    int GetKind() const { return m_kind; }
    double GetSize() const { return m_size; }
    Krx3DDirection GetDirection() const { return m_direction; }

private:
    Krx3DPoint m_position;
    HevKrWString m_wideText;
    HevKrString m_text;
    double m_number = 0.0;
    bool m_isNumber = false;
    bool m_framed = true;
    bool m_leaderLine = true;
    int m_digits = 0;
    int m_kind = kTmpTextPlusX;
    double m_size = 5.0;
    Krx3DDirection m_direction;
};

class HevKrTmpDataArrow : public HevKrTmpDataElement {
    HEVKR_DECLARE_CLASS(HevKrTmpDataArrow, HevKrTmpDataElement)
    // Starts at the point and runs along the unit direction for the length.
    HevKrTmpDataArrow(const Krx3DPoint& point, const Krx3DDirection& direction, double length)
        : m_point(point), m_direction(direction), m_length(length) {}
    ~HevKrTmpDataArrow() override = default;

    Krx3DPoint GetPoint() const { return m_point; }
    Krx3DDirection GetDirection() const { return m_direction; }
    double GetLength() const { return m_length; }
    void GetArrow(Krx3DPoint& point, Krx3DDirection& direction, double& length) const {
        point = m_point;
        direction = m_direction;
        length = m_length;
    }
    // Each stores its value as given and marks the element changed.
    void SetPoint(const Krx3DPoint& point) {
        m_point = point;
        MarkChanged();
    }
    void SetDirection(const Krx3DDirection& direction) {
        m_direction = direction;
        MarkChanged();
    }
    void SetLength(double length) {
        m_length = length;
        MarkChanged();
    }

private:
    Krx3DPoint m_point;
    Krx3DDirection m_direction;
    double m_length;
};

// Display elements made without adding them anywhere: the caller decides.
// The arrow runs along the unit direction of the vector ((1, 0, 0) for a zero
// vector).
HevKrRefPtr<HevKrTmpDataArrow> MakeTmpDataArrow(const Krx3DPoint& point, const Krx3DVector& vector, double length);
HevKrRefPtr<HevKrTmpDataLine> MakeTmpDataLine(const Krx3DPoint& start, const Krx3DPoint& end);

// The work behind the ShowTmp operations of the point, line and plane types
// of both precisions: each makes one element, sets it up and adds it to the
// process-wide container. Colours follow the container's convention; a null
// direction means none. Formatted numbers never depend on the locale.
namespace HevKrTmpShow {
void Point(const Krx3DPoint& point, int color);
// Wide text: colour and size set; with kind 6 and a direction, that direction.
void Text(const Krx3DPoint& point, const HevKrWString& text, int color, double size, int kind,
          const Krx3DDirection* direction);
// Narrow text: as above, and the switch flag handed to the element.
void Text(const Krx3DPoint& point, int color, const HevKrString& text, double size, int kind,
          const Krx3DDirection* direction, bool switchOn);
// "%6d", kind 4.
void Integer(const Krx3DPoint& point, int value, int color);
// "%6d, %6d", kind 4.
void IntegerPair(const Krx3DPoint& point, int first, int second, int color);
// digits != 0: a numeric element with that digit count; 0: "%6.3f" as text.
void Number(const Krx3DPoint& point, double value, int color, int digits, int kind, const Krx3DDirection* direction,
            double size);
void Line(const Krx3DPoint& start, const Krx3DPoint& end, int color);
// The int is stored as the element's line width.
void Line(const Krx3DPoint& start, const Krx3DPoint& end, int color, int lineWidth);
void Arrow(const Krx3DPoint& start, const Krx3DVector& direction, double length, int color);
}  // namespace HevKrTmpShow

// The drawables of 3D tools and previews, their containers and the display
// conduit a tool container owns. Here they keep what they were given (the
// geometry, placement flags and attributes of each drawable, the containers
// and their order, the frame and the enabled state) and a log of what the
// conduit was asked; drawing, screen scaling and picking in the viewports
// come with the host's drawing pass.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"
#include "interaction/handles/HevKrUI3DHandleAttrImpl.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

// Type codes of the drawables.
enum HevKrUI3DDrawableKind {
    kUI3DDrawableContainer = 1,
    kUI3DDrawableArrow = 2,
    kUI3DDrawableLine = 3,
    kUI3DDrawablePoint = 4,
    kUI3DDrawablePolyline = 5,
    kUI3DDrawableTextLine = 6
};

class HevKrUI3DBaseObjectRHN {
public:
    explicit HevKrUI3DBaseObjectRHN(int typeCode) : m_typeCode(typeCode) {}
    virtual ~HevKrUI3DBaseObjectRHN() = default;
    HevKrUI3DBaseObjectRHN(const HevKrUI3DBaseObjectRHN&) = delete;
    HevKrUI3DBaseObjectRHN& operator=(const HevKrUI3DBaseObjectRHN&) = delete;

    int GetTypeCode() const { return m_typeCode; }
    virtual double PickDistance() const { return 999999.0; }

    // Keeps a reference to the representation's attributes and a copy of
    // its own with the selected flag cleared.
    void SetAttributes(HevKrUI3DHandleAttrImpl* attributes);
    // The copy with the representation's overrides applied.
    void SetCustomAttributes(const HevKrUI3DHandleAttrImpl& custom);
    HevKrUI3DHandleAttrImpl* GetAttributes() const { return m_attributes.Get(); }
    const HevKrUI3DHandleAttrImpl& GetOwnCopy() const { return m_ownCopy; }
    const HevKrUI3DHandleAttrImpl* GetCustomAttributes() const { return m_custom.get(); }
    // The attributes the drawable is drawn with: the customised copy when
    // there is one, else the representation's.
    const HevKrUI3DHandleAttrImpl* GetDrawAttributes() const;

    bool viewFixed = false;
    bool screenSized = false;
    Krx3DPoint origin;

private:
    int m_typeCode;
    HevKrRefPtr<HevKrUI3DHandleAttrImpl> m_attributes;
    HevKrUI3DHandleAttrImpl m_ownCopy;
    std::unique_ptr<HevKrUI3DHandleAttrImpl> m_custom;
};

class HevKrUI3DFixedArrowRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DFixedArrowRHN(const Krx3DPoint& point, const Krx3DVector& vector, double length, double headSize, int style)
        : HevKrUI3DBaseObjectRHN(kUI3DDrawableArrow), point(point), vector(vector), length(length),
          headSize(headSize), style(style) {}
    Krx3DPoint point;
    Krx3DVector vector;
    double length;
    double headSize;
    int style;
};

class HevKrUI3DFixedLineRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DFixedLineRHN(const Krx3DPoint& start, const Krx3DPoint& end, int style)
        : HevKrUI3DBaseObjectRHN(kUI3DDrawableLine), start(start), end(end), style(style) {}
    Krx3DPoint start;
    Krx3DPoint end;
    int style;
};

class HevKrUI3DPointRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DPointRHN(const Krx3DPoint& point, int style)
        : HevKrUI3DBaseObjectRHN(kUI3DDrawablePoint), point(point), style(style) {}
    Krx3DPoint point;
    int style;
};

class HevKrUI3DON_PolylineRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DON_PolylineRHN(std::vector<Krx3DPoint> points, const HevKrUI3DRgb& color, int width)
        : HevKrUI3DBaseObjectRHN(kUI3DDrawablePolyline), points(std::move(points)), color(color), width(width) {}
    std::vector<Krx3DPoint> points;
    HevKrUI3DRgb color;
    int width;
};

class HevKrUI3DFixedPointTxtLineRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DFixedPointTxtLineRHN(const Krx3DPoint& point, const Krx3DVector& direction, const HevKrWString& text,
                                  double size, double textHeight, bool outline, bool second)
        : HevKrUI3DBaseObjectRHN(kUI3DDrawableTextLine), point(point), direction(direction), text(text), size(size),
          textHeight(textHeight), outline(outline), second(second) {}
    Krx3DPoint point;
    Krx3DVector direction;
    HevKrWString text;
    double size;
    double textHeight;
    bool outline;
    bool second;
};

// A container of drawables; itself a drawable, so that a representation's
// own container can sit inside its parent's.
class HevKrUI3DContRepRHN : public HevKrUI3DBaseObjectRHN {
public:
    HevKrUI3DContRepRHN() : HevKrUI3DBaseObjectRHN(kUI3DDrawableContainer) {}

    // Answers the new element's index (-1, the element deleted, for null).
    int Add(std::unique_ptr<HevKrUI3DBaseObjectRHN> element);
    // Deletes the element at the index; false out of range.
    bool RemoveAt(int index);
    // Deletes the element at the index and puts the new one there; out of
    // range the new element is deleted instead (false).
    bool ReplaceAt(int index, std::unique_ptr<HevKrUI3DBaseObjectRHN> element);
    // The visible flag of the attributes the element refers to; false out of
    // range or without attributes.
    bool SetVisibleAt(int index, bool visible);
    void Clear() { m_elements.clear(); }
    int GetCount() const { return static_cast<int>(m_elements.size()); }
    HevKrUI3DBaseObjectRHN* GetAt(int index) const;
    void SetHighlight(bool on) { m_highlight = on; }
    bool IsHighlighted() const { return m_highlight; }
    double PickDistance() const override;

private:
    std::vector<std::unique_ptr<HevKrUI3DBaseObjectRHN>> m_elements;
    bool m_highlight = false;
};

class HevKrUI3DDisplayRHN {
public:
    HevKrUI3DDisplayRHN() = default;
    HevKrUI3DDisplayRHN(const HevKrUI3DDisplayRHN&) = delete;
    HevKrUI3DDisplayRHN& operator=(const HevKrUI3DDisplayRHN&) = delete;

    // Takes the container over; answers its id (from 1 on).
    int RegisterContainer(std::unique_ptr<HevKrUI3DContRepRHN> container);
    // Deletes the container of that id; false when there is none.
    bool RemoveContainer(int id);
    // Makes the container of that id the one the drawable operations act on;
    // false (none selected) when there is none.
    bool SelectContainer(int id);
    // On the selected container; the conduit switches itself on when it
    // receives a drawable. Without a selected container the drawable is
    // deleted (false).
    bool AddDrawable(std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable);
    bool PutDrawableAt(int index, std::unique_ptr<HevKrUI3DBaseObjectRHN> drawable);
    bool RemoveDrawableAt(int index);
    // Switches the conduit on when the flag is set.
    bool SetVisibleAt(int index, bool visible);
    // Whether a drawable of the container lies within the tolerance.
    bool HitTest(int id, double tolerance, const Krx3DPoint& point, double& distance) const;
    void SetFrame(const Krx3DAxis& frame);
    const Krx3DAxis& GetFrame() const { return m_frame; }
    void Enable(bool on);
    bool IsEnabled() const { return m_enabled; }
    void SetCursorFlag(bool on) { m_cursor = on; }
    bool GetCursorFlag() const { return m_cursor; }

    HevKrUI3DContRepRHN* GetContainer(int id) const;
    // Ids in registration order.
    std::vector<int> GetContainerIds() const;
    int GetLastRegisteredId() const { return m_lastId; }
    // What the conduit was asked, in order ("register 1", "remove 1",
    // "enable", "disable", "frame").
    const std::vector<std::string>& GetLog() const { return m_log; }

private:
    struct Entry {
        int id;
        std::unique_ptr<HevKrUI3DContRepRHN> container;
    };
    HevKrUI3DContRepRHN* Selected() const;

    std::vector<Entry> m_containers;
    int m_nextId = 1;
    int m_lastId = -1;
    int m_selected = -1;
    Krx3DAxis m_frame;
    bool m_enabled = false;
    bool m_cursor = false;
    std::vector<std::string> m_log;
};

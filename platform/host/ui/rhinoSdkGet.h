// Stands in for the host SDK: the getters CRhinoGet, CRhinoGetPoint,
// CRhinoGetObject, CRhinoGetOption and CRhinoGetString, and command options.
//
// A getter waits in a loop on zh::NextInputItem (zh_input.h): headless the
// items of a macro, where an empty queue cancels. Every getter takes:
//   "!"          -> cancel
//   enter        -> nothing when AcceptNothing(true) was set; refused otherwise
//                   (GetObjects: see there)
//   option ...   -> option, when the getter has command options
//   number v     -> number, when AcceptNumber(true) was set
//   dialog, set  -> handed to the dialog target; the getter keeps waiting
// and refuses, with a logged message naming the item's line, what it cannot
// take; the getter then takes the next item. A script other than "!" is
// refused while a getter waits, and so is "idle".
//
// Results (values this stand-in's choice; 0 nothing and 1 cancel as the host).
#pragma once

#include <string>
#include <vector>

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_point.h"
#include "platform/host/document/rhinoSdkCommand.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/ui/zh_macro.h"
#include "platform/win/win_types.h"

class CRhinoView;
class CRhinoViewport;

// One command option of a getter.
class CRhinoCommandOption {
public:
    enum option_type { plain = 0, list = 1, integer = 2, toggle = 3 };
    option_type m_type = plain;
    int m_option_index = 0;            // 1-based, in the order added
    ON_wString m_english_name;
    ON_wString m_local_name;
    // List: the values and the index chosen (answered by the getter).
    ON_ClassArray<ON_wString> m_list_values;
    int m_list_option_current = -1;
    // Toggle: the off and on names.
    ON_wString m_toggle_off;
    ON_wString m_toggle_on;
};

class CRhinoGet {
public:
    enum result {
        nothing = 0,
        cancel = 1,
        option = 2,
        number = 3,
        point = 4,
        object = 5,
        string = 6,
        rect2d = 7,
    };

    CRhinoGet();
    CRhinoGet(const CRhinoGet&) = delete;
    CRhinoGet& operator=(const CRhinoGet&) = delete;
    virtual ~CRhinoGet();

    void SetCommandPrompt(const char16_t* prompt);
    const ON_wString& CommandPrompt() const { return m_prompt; }
    // Stand-in: the prompt as the command line shows it, followed by the
    // options the getter offers with their current values, e.g.
    // "Command options ( Update=Full  Level=1 )", so the user sees what may
    // be typed. Without options it is the prompt itself.
    ON_wString PromptWithOptions() const;
    void AcceptNothing(bool bAcceptNothing = true) { m_accept_nothing = bAcceptNothing; }
    void AcceptNumber(bool bAcceptNumber = true) { m_accept_number = bAcceptNumber; }

    // Options; each answers its 1-based index (0 when refused: an empty name
    // or an empty list).
    int AddCommandOption(const ON_wString& english_name, const ON_wString& local_name = ON_wString());
    int AddCommandOptionList(const ON_wString& english_name, int list_count, const ON_wString* list_values,
                             int list_current_index);
    // The integer option: a value outside [lower, upper] is refused. The
    // value is written through the pointer when the option is answered.
    int AddCommandOptionInteger(const ON_wString& english_name, int* value, const char16_t* prompt = nullptr,
                                int lower_limit = -2147483647 - 1, int upper_limit = 2147483647);
    // The toggle: "option <name>" flips the value, "option <name>=<on or off
    // name>" sets it.
    int AddCommandOptionToggle(const ON_wString& english_name, const ON_wString& off_name,
                               const ON_wString& on_name, bool current_value, bool* value);
    void ClearCommandOptions();
    int OptionCount() const { return static_cast<int>(m_options.size()); }

    // What the last wait answered.
    result Result() const { return m_result; }
    // The host's command result for it: cancel for cancel, nothing for
    // nothing, success otherwise.
    CRhinoCommand::result CommandResult() const;
    // The option answered (null unless the result is option).
    const CRhinoCommandOption* Option() const;
    int OptionIndex() const;
    double Number() const { return m_number; }

protected:
    // A derived getter's answer to one item.
    enum class Take { Refused, Continue, Done };
    // Waits until the item loop ends; answers and stores the result.
    result Wait();
    // The derived getter's items; why explains a refusal. The default refuses.
    virtual Take TakeItem(const zh::InputItem& item, std::string& why);
    // An "enter"; the default ends with nothing when nothing is accepted.
    virtual Take TakeEnter(std::string& why);
    // Picks the getter holds that the command has not taken yet (they are
    // handed over when the getter ends); a dialog button pressed meanwhile
    // would end the command without them.
    virtual int UntakenPicks() const { return 0; }
    void SetResult(result r) { m_result = r; }

private:
    Take TakeOption(const std::string& name, const std::string& value, std::string& why);
    Take TakeToken(const zh::InputItem& item, std::string& why);

    struct OptionSlot {
        CRhinoCommandOption option;
        int* integer = nullptr;
        int lower = 0;
        int upper = 0;
        bool* toggle = nullptr;
        bool toggleValue = false;
    };

    ON_wString m_prompt;
    bool m_accept_nothing = false;
    bool m_accept_number = false;
    std::vector<OptionSlot> m_options;
    int m_answered_option = -1;
    double m_number = 0;
    result m_result = cancel;
};

class CRhinoGetPoint : public CRhinoGet {
public:
    CRhinoGetPoint();

    // Waits for a "point x,y,z" item (or a "x,y,z" script argument). Before
    // the point is taken the mouse moves there: OnMouseMove is called with
    // the active view's viewport and the point.
    result GetPoint(void* history = nullptr, bool bOnMouseUp = false);
    const ON_3dPoint& Point() const { return m_point; }
    // The object under a picked point: headless points are never on an
    // object (null).
    const CRhinoObject* PointOnObject(ON_COMPONENT_INDEX* component_index = nullptr) const;
    virtual void OnMouseMove(CRhinoViewport& vp, UINT nFlags, const ON_3dPoint& point, const POINT* view_wnd_point);

    // Waits for a screen rectangle in a view: "mouse down left x y" then
    // "mouse up left x y" in the active view's client coordinates (with a
    // given corner only the second). Centred: the first corner is the
    // centre. Clamped: the corners are kept inside the view. A rectangle of
    // zero width or height is refused. Answers rect2d.
    result Get2dRectangle(CRhinoView* view = nullptr, const POINT* corner = nullptr, bool bCentered = false,
                          int pen_style = 0, bool bClampToView = false, const char16_t* second_prompt = nullptr);
    RECT Rectangle2d() const { return m_rect; }
    // The view the point or rectangle was given in.
    CRhinoView* View() const { return m_view; }

protected:
    Take TakeItem(const zh::InputItem& item, std::string& why) override;

private:
    enum class Mode { Point, Rectangle };
    Mode m_mode = Mode::Point;
    ON_3dPoint m_point;
    RECT m_rect{0, 0, 0, 0};
    CRhinoView* m_view = nullptr;
    bool m_have_corner = false;
    POINT m_corner{0, 0};
    bool m_centered = false;
    bool m_clamp = false;
    ON_wString m_second_prompt;
};

class CRhinoGetObject : public CRhinoGet {
public:
    // Filter bits (the host's object types; the edge and vertex bits are
    // filter-only).
    enum geometry_type_filter : unsigned int {
        any_object = 0,
        point_object = 1,
        curve_object = 4,
        surface_object = 8,
        polysrf_object = 0x10,
        mesh_object = 0x20,
        meshvertex_filter = 0x80000,
        polyvertex_filter = 0x100000,
        edge_filter = 0x400000,
    };
    enum geometry_attribute_filter : unsigned int {
        no_attribute_filter = 0,
        wire_curve = 1,   // curves that are not edges
    };

    CRhinoGetObject();

    void SetGeometryFilter(unsigned int filter) { m_filter = filter; }
    unsigned int GeometryFilter() const { return m_filter; }
    void SetGeometryAttributeFilter(unsigned int filter) { m_attribute_filter = filter; }
    unsigned int GeometryAttributeFilter() const { return m_attribute_filter; }
    // Preselected objects (selected before the getter started and accepted
    // by the filters) are taken first. Unacceptable ones are ignored.
    void EnablePreSelect(bool bEnable = true, bool bIgnoreUnacceptablePreselectedObjects = true);
    // Whether SubD objects are offered to the surface filters as proxy
    // B-reps (on by default). The stand-in's documents hold no SubD objects,
    // so the switch is only kept: it changes no pick.
    void EnableSubDProxyBreps(bool enable) { m_subd_proxy_breps = enable; }
    bool SubDProxyBrepsEnabled() const { return m_subd_proxy_breps; }

    // The final say on a candidate that passed the type filters: geometry is
    // the object's, or the component's for a component pick.
    virtual bool CustomGeometryFilter(const CRhinoObject* object, const ON_Geometry* geometry,
                                      ON_COMPONENT_INDEX component_index) const;

    // Takes "pick" items until it holds max (0: no limit), or until "enter"
    // once it holds min; an "enter" below min is refused, except with nothing
    // picked, which answers nothing. A pick is refused for an object that is
    // missing, not selectable, already picked, of a type the filters refuse,
    // with a component the object lacks, or refused by CustomGeometryFilter.
    // Picked objects are selected (components as sub-objects). Key and
    // mouse items go to the views' hook while the getter waits on. Answers
    // object, nothing or cancel.
    result GetObjects(int minimum_number = 1, int maximum_number = 1);
    int ObjectCount() const { return static_cast<int>(m_picked.size()); }
    const CRhinoObjRef& Object(int index) const;
    // Where object index was picked ("at x,y,z"); false when unknown.
    bool SelectionPoint(int index, ON_3dPoint& point) const;
    bool ObjectsWerePreselected() const { return m_preselected; }

protected:
    Take TakeItem(const zh::InputItem& item, std::string& why) override;
    Take TakeEnter(std::string& why) override;
    // Stand-in: called after each pick the getter takes while it waits on for
    // more (object index), as the host's selection events tell whoever shows
    // the selection. True when the caller took the pick: it shows it now and
    // keeps it should a dialog's button end the wait, so the button needs no
    // Enter before it. The default takes nothing.
    virtual bool OnPickWaiting(int index);
    int UntakenPicks() const override { return ObjectCount() - m_handed_over; }

private:
    struct Picked {
        CRhinoObjRef ref;
        bool hasPoint = false;
        ON_3dPoint point;
    };
    // Null and why set when the candidate is refused by the type filters.
    bool PassesFilters(const CRhinoObject* object, const ON_COMPONENT_INDEX& ci, std::string& why) const;
    bool IsPicked(const CRhinoObject* object, const ON_COMPONENT_INDEX& ci) const;
    void Add(const CRhinoObject* object, const ON_COMPONENT_INDEX& ci, const ON_3dPoint* at);

    unsigned int m_filter = 0;
    unsigned int m_attribute_filter = 0;
    bool m_preselect = true;
    bool m_preselected = false;
    bool m_subd_proxy_breps = true;
    int m_min = 1;
    int m_max = 1;
    std::vector<Picked> m_picked;
    // Picks OnPickWaiting took.
    int m_handed_over = 0;
};

class CRhinoGetOption : public CRhinoGet {
public:
    // Waits for an option (or "enter", answered with nothing when accepted).
    result GetOption();
};

class CRhinoGetString : public CRhinoGet {
public:
    // Waits for a "string" item or a script argument.
    result GetString();
    const char16_t* String() const { return m_string.Array(); }

protected:
    Take TakeItem(const zh::InputItem& item, std::string& why) override;

private:
    ON_wString m_string;
};

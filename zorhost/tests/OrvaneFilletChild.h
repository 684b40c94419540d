// The set-up of the tests that run the fillet between the demo's floor and
// post through zorhost with the real plug-in: zorhost's window code and the
// plug-in in a child process of the test (offscreen; the plug-in loads once
// per process), the Top view looking from the front and above so that the
// floor in front of the post and the post's front both face it, and what a
// person does there, one step at a time.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <Qt>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/host/base/opennurbs_point.h"

class CRhinoDoc;
class CRhinoObject;
class CRhinoView;
class QAbstractItemView;
class QPoint;
class QWidget;

namespace zorhost {
class Host;
}

namespace zhtest {

// The demo's post: radius 20 about the z axis, standing on the floor z = 0;
// the fillet's radius 5 at the default continuity meets the floor at
// R + 1.5 r and the post at 1.5 r above the floor.
constexpr double kFilletPostRadius = 20.0;
constexpr double kFilletRadius = 5.0;
constexpr double kFilletContactRatio = 1.5;

// A point on the floor in front of the post and one on the post's front,
// both well away from where the fillet goes.
inline ON_3dPoint FloorPoint() { return ON_3dPoint(0, -45, 0); }
inline ON_3dPoint PostPoint() { return ON_3dPoint(0, -kFilletPostRadius, 35); }

// The pixel of a world point in the view.
QPoint ViewPixel(CRhinoView& view, const ON_3dPoint& p);
std::set<const CRhinoObject*> DocumentBreps(CRhinoDoc& doc);
// The objects all of whose mesh points lie in the ring between the radius-5
// fillet's contact circles and that go all round the post: one after the
// fillet was made (the trimmed supports, replaced in place, reach beyond it).
int FilletRings(CRhinoDoc& doc);

class FilletChild {
public:
    // Starts zorhost on the model with the real plug-in and sets up the Top
    // view; a start that fails ends the child process with 1.
    FilletChild(const QString& model, ChildReport& report);
    ~FilletChild();

    zorhost::Host& Host() { return *m_host; }
    CRhinoDoc& Doc() { return *m_doc; }
    QWidget* Top() const { return m_top; }

    // Whether a getter waits for the person, and the prompt it shows.
    bool Waiting();
    std::string Prompt();
    // What the command line holds, typed and not entered yet.
    std::string Typed();
    // A key typed or a click made in the Top view; the mouse moved over a
    // world point first. Type is a key typed where a person's typing goes,
    // the command line, which offers each key to the plug-in first and takes
    // Enter and Escape for the waiting prompt when the plug-in does not.
    void Key(Qt::Key key);
    void Type(Qt::Key key);
    void Hover(const ON_3dPoint& p);
    void Click(const ON_3dPoint& p);

    // One thing the person does once what came before has been taken in: it
    // answers false while it must wait (it is asked again a quarter of a
    // second later, a key a quarter of a second after the one before, as a
    // key held within 0.2 s is its auto-repeat), true when done. A step
    // still waiting after 20 s fails with its name and the prompt.
    struct Step {
        std::string name;
        std::function<bool()> take;
    };
    // Submits the command and takes the steps in turn; every getter still
    // waiting at the end is closed, so the command returns. False when a step
    // failed or the steps did not end within a minute.
    bool Run(const QString& command, const std::vector<Step>& steps);

private:
    ChildReport& m_report;
    QTemporaryDir m_settings;
    std::unique_ptr<zorhost::Host> m_host;
    CRhinoDoc* m_doc = nullptr;
    QWidget* m_top = nullptr;
};

// The object of the document named so; null without one.
const CRhinoObject* NamedObject(CRhinoDoc& doc, const char* name);
// Whether the object named so is there and shown.
bool NamedShown(CRhinoDoc& doc, const char* name);
// After a Cancel: the floor and the post, both shown, and nothing else.
void CheckSupportsAsBefore(CRhinoDoc& doc, ChildReport& report);

// The shown dialog's selection box of that object name (the plug-in's
// dialog widgets are found by their object names); null without one.
QAbstractItemView* DialogBox(const char* name);
// A left click in the middle of the box, made once the test's step has
// returned: the pick it starts waits in a loop of its own, which the steps
// must be able to reach.
void ClickBoxLater(ChildReport& report, const char* name);

// How a person picks the surface under a point: F typed in the Top view, F
// typed where typing goes (the command line), or a click; then Enter, in
// the view or on the command line as the F, ends the selection (after a
// click, in the view).
enum class PickBy { ViewKeys, TypedKeys, Click };

// The two steps of such a pick of one surface: once a selection waits whose
// prompt differs from the last in prompts (which takes the new one), the
// pick over the point; then Enter. Named "the <nth> surface asked for" and
// "F over the <what>" ("the <what> clicked").
std::vector<FilletChild::Step> PickSurface(FilletChild& run, std::vector<std::string>& prompts, const char* nth,
                                           const ON_3dPoint& over, const char* what, PickBy by);
// The floor, then the post, picked so.
std::vector<FilletChild::Step> PickFloorAndPost(FilletChild& run, std::vector<std::string>& prompts, PickBy by);
// A step that, once no selection waits, presses the dialog's button ("OK"
// or "Cancel") through its macro.
FilletChild::Step PressWhenDone(FilletChild& run, ChildReport& report, const std::string& name, const char* button);
// The steps of the parts one after the other.
std::vector<FilletChild::Step> Steps(std::initializer_list<std::vector<FilletChild::Step>> parts);

// Writes the demo's post on the floor into a temporary folder and runs
// child(model) in a child process, which must end with 0 (a ChildReport
// without lines).
void ExpectFilletChildPasses(void (*child)(const QString& model));

}  // namespace zhtest

// The feature manager's state after the fillet run, checked the same way by
// both end-to-end runs: the headless one, which links the plug-in's code into
// its program, and zorhost's, which builds this code into a probe module that
// resolves every call into the ZorPlugin.so zorhost loaded. Each check
// therefore reads the feature manager of whatever copy of the plug-in's code
// it is linked against, and nothing here may keep state of its own.
#pragma once

#include <string>
#include <vector>

class CRhinoObject;
class HevKrFeatureDefinition;

namespace orvane_e2e {

// What went wrong, line by line.
struct E2eReport {
    std::string text;
    void Check(bool ok, const std::string& what)
    {
        if (!ok) text += what + "\n";
    }
};

// The one definition of the feature manager (null unless exactly one).
HevKrFeatureDefinition* E2eOnlyDefinition();

// The result object of the one definition.
const CRhinoObject* E2eFilletObject();

// The one definition: a "HevKrXFillet" of status 0 with the radius, its
// inputs on face 0 of the floor and of the post.
void E2eCheckDefinition(double radius, E2eReport& report, const std::string& when);

// The explorer of the feature manager over the open document, as its dialog
// drives it: the fillet's result listed on its own layer, and the floor and
// the post in its parent tree.
void E2eCheckExplorer(E2eReport& report);
// The same for any feature's object: listed on its layer by its name, with
// parents whose names start with each of `parentNames` ("what" names it in
// the faults).
void E2eCheckExplorerLists(const CRhinoObject& object, const std::vector<std::string>& parentNames,
                           const std::string& what, E2eReport& report);

}  // namespace orvane_e2e

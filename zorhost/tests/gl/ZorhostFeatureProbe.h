// What zorhost's fillet run and its feature probe share: the probe's one
// export, by name and type. The probe is a module the run loads into its
// process after zorhost has loaded the plug-in; it is linked against
// ZorPlugin.so itself, so its checks run on the plug-in's own feature
// manager (see ZorhostFeatureProbe.cpp).
#pragma once

#include <string>

struct ZfpFeatureCheck {
    // What the feature manager checks found wrong, line by line.
    std::string faults;
    // The code of the feature manager's instance as the probe called it:
    // the run checks that it lies in the plug-in zorhost loaded.
    const void* managerCode = nullptr;
};

// After the reopen: exactly one fillet definition with the radius and its
// two supports, and the feature manager's explorer listing the fillet's
// result on its layer with the supports as its parents. The run finds it by
// this name in the loaded probe (declared here so that both sides agree on
// its type).
extern "C" void ZfpCheckReopened(double radius, ZfpFeatureCheck& check);
constexpr const char* kZfpCheckReopenedName = "ZfpCheckReopened";

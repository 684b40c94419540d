// What zorhost's blend command run and its blend probe share: the probe's one
// export, by name and type. The probe is a module the run loads into its
// process after zorhost has loaded the plug-in; it is linked against
// ZorPlugin.so itself, so its checks run on the plug-in's own feature manager
// (see ZorhostFeatureProbe.cpp for the same arrangement of the fillet run).
#pragma once

#include <string>

struct ZbpBlendCheck {
    // What the checks of the blend's definition found wrong, line by line.
    std::string faults;
    // The definition's "ResultTrimDone" (-100 without a definition).
    int trimDone = -100;
    // The definition's name (UTF-8).
    std::string featureName;
    // The code of the feature manager's instance as the probe called it:
    // the run checks that it lies in the plug-in zorhost loaded.
    const void* managerCode = nullptr;
};

// The one blend definition of the feature manager, checked with the
// tension factor A1 it must hold; when names the moment in the faults.
extern "C" void ZbpCheckBlend(double tensionA1, const char* when, ZbpBlendCheck& check);
constexpr const char* kZbpCheckBlendName = "ZbpCheckBlend";

// What zorhost's control-point runs and their group probe share: the
// probe's exports, by name and type. The probe is a module the run loads
// after zorhost has loaded the plug-in; it is linked against ZorPlugin.so,
// so it reads the group of the control-point dialog that plug-in runs.
#pragma once

// The value of that name in the group of the running control-point
// modelling or matching command's dialog, read as an int or a bool. False
// when no such command runs or its group holds no value of that name.
extern "C" bool ZjnModelingGroupInt(const char* name, int& value);
extern "C" bool ZjnModelingGroupBool(const char* name, bool& value);
// The dialog type of that running command's dialog (7 for control-point
// modelling, 8 for matching); false when none runs.
extern "C" bool ZjnModelingDialogType(int& type);
// The joined-nets run's reads of the running command's tools
// (testing/e2e/E2eJoinedNetsTools.h): the first joined net and polygon.
extern "C" bool ZjnJoinedNet(int& rows, int& columns, bool& shown, int& itemToolsShown);
extern "C" bool ZjnJoinedPolygon(int& points, bool& shown);
// The matching list of the running command: the number of names and the
// first set's "MatchTolerancesOK"; false when no such command runs.
extern "C" bool ZjnMatchList(int& names, int& tolerancesOk);
// The operator's point tolerance and normal tolerance (radians) from the
// global options; false when they hold none.
extern "C" bool ZjnTolerances(double& point, double& normal);
using ZjnJoinedNetFn = bool (*)(int&, int&, bool&, int&);
using ZjnJoinedPolygonFn = bool (*)(int&, bool&);
using ZjnMatchListFn = bool (*)(int&, int&);
using ZjnTolerancesFn = bool (*)(double&, double&);
constexpr const char* kZjnJoinedNetName = "ZjnJoinedNet";
constexpr const char* kZjnJoinedPolygonName = "ZjnJoinedPolygon";
constexpr const char* kZjnMatchListName = "ZjnMatchList";
constexpr const char* kZjnTolerancesName = "ZjnTolerances";
using ZjnModelingGroupIntFn = bool (*)(const char*, int&);
using ZjnModelingGroupBoolFn = bool (*)(const char*, bool&);
using ZjnModelingDialogTypeFn = bool (*)(int&);
constexpr const char* kZjnModelingDialogTypeName = "ZjnModelingDialogType";
constexpr const char* kZjnModelingGroupIntName = "ZjnModelingGroupInt";
constexpr const char* kZjnModelingGroupBoolName = "ZjnModelingGroupBool";

// The process-wide registry of parameter templates. A template is a finished,
// locked parameter list registered under its own name; every user of
// parameters (build operators, dialog controllers, 3D tools) works on a deep
// copy of one, so that all lists of one feature type share names, kinds,
// defaults and attributes. The factory also offers the adders that make one
// typed parameter (or one copied sub-list, or one parameter array) with its
// attributes and append it to a list under construction.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParBase.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "model/parameters/HevKrKeyedArray.h"

class HevKrParFactory : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrParFactory, HevKrEventSubscriber)

    // The single factory, made (with the shared templates) on the first call.
    static HevKrParFactory& Instance();

    // A factory of its own. With registerSharedTemplates it registers the
    // shared component templates, as the single factory does; without, its
    // registry starts empty.
    explicit HevKrParFactory(bool registerSharedTemplates = true);
    HevKrParFactory(const HevKrParFactory&) = delete;
    HevKrParFactory& operator=(const HevKrParFactory&) = delete;
    ~HevKrParFactory() override;

    // ---- registry ----
    bool HasTemplate(const HevKrWString& name) const;
    // Locks the list (with its sub-lists) and registers it under its own
    // name. False, and the list left untouched (neither locked nor
    // registered), when it is empty or a template of that name exists.
    bool RegisterTemplate(const HevKrRefPtr<HevKrParList>& list);
    // out becomes a deep copy of the named template (plain values linked to
    // the template's values, fresh second ids). For a name that is not
    // registered out is cleared and the answer is false.
    bool CreateFromTemplate(const HevKrWString& name, HevKrRefPtr<HevKrParList>& out);
    // A build operator's list: out becomes a copy of the template of the
    // feature type, which is made on first use as a list of that type
    // (stored with the feature unless persistMode says otherwise, root class
    // className), filled by fill and then registered. False, out cleared,
    // when no copy can be made.
    using TemplateFill = std::function<void(HevKrParFactory&, const HevKrRefPtr<HevKrParList>&)>;
    bool CreateFromFeatureTemplate(const HevKrWString& type, const TemplateFill& fill, HevKrRefPtr<HevKrParList>& out,
                                   const HevKrWString& className = HevKrWString(u"HevKrFeature"),
                                   int persistMode = 1);
    // Walk in key order through the factory's cursor; empty at the end or on
    // an empty registry.
    HevKrRefPtr<HevKrParList> FirstTemplate();
    HevKrRefPtr<HevKrParList> NextTemplate();
    int GetTemplateCount() const { return m_templates.GetCount(); }

    // ---- lists ----
    // A new typed list (kind 26, ids, "FeatureName" and "RootFeatureName"),
    // then the standard entries with the persist mode.
    void CreateList(HevKrRefPtr<HevKrParList>& out, const HevKrWString& name, int persistMode,
                    const HevKrWString& featureName, const HevKrWString& rootFeatureName);
    // The standard entries of every feature list; nothing for an empty list.
    void AddStandardEntries(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    // An untyped sub-list appended to the parent and returned in out.
    void CreateSubList(HevKrRefPtr<HevKrParList>& out, const HevKrRefPtr<HevKrParList>& parent,
                       const HevKrWString& name, int persistMode, bool updateMode3);
    void AssignList(const HevKrRefPtr<HevKrParList>& target, const HevKrRefPtr<HevKrParList>& source);
    void AssignParameter(const HevKrRefPtr<HevKrParBase>& target, const HevKrRefPtr<HevKrParBase>& source);
    void CloneList(HevKrRefPtr<HevKrParList>& out, const HevKrRefPtr<HevKrParBase>& source);
    void CreateListClone(HevKrRefPtr<HevKrParList>& out, const HevKrRefPtr<HevKrParBase>& source);
    // The bool "FeatureVisible" (transient, value and default true).
    void AddFeatureVisible(const HevKrRefPtr<HevKrParList>& list);

    // ---- value adders: (list, name, persist mode, ...) append one value;
    // a locked list refuses it and the value is released ----
    // Nothing for an empty list.
    void AddBoolParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                          bool value, int magnitude = 0, bool free = true, bool updateMode3 = false,
                          bool withDefault = true);
    // The same on the list itself; the new value (also when the list refused
    // it), empty for a null list.
    HevKrRefPtr<HevKrParValue> CreateBoolParameter(HevKrParList* list, const HevKrWString& name, int persistMode,
                                                   bool value, int magnitude = 0, bool free = true,
                                                   bool updateMode3 = false, bool withDefault = true);
    void AddIntParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                         int value, int magnitude = 0, bool free = true, bool updateMode3 = false,
                         bool withDefault = true);
    void AddDoubleParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                            double value, int magnitude = 0, bool free = true, bool updateMode3 = false,
                            bool withDefault = true);
    void AddStringParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                            const char* text, bool updateMode3 = false, bool withDefault = true);
    void AddStringParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                            const HevKrWString& text, bool updateMode3 = false, bool withDefault = true);

    void AddPointParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddPointParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                           const Krx3DPoint& point);
    void AddPointParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                           double x, double y, double z);
    void AddBoundPointParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddBoundPointParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                                double x, double y, double z);
    void AddDirectionParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                               double x, double y, double z);
    void AddAxisParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddAxisParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                          const Krx3DPoint& point, const Krx3DDirection& direction, bool updateMode3 = false);
    void AddBoundAxisParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddBoundAxisParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                               const Krx3DPoint& point, const Krx3DDirection& direction, bool updateMode3 = false);
    void AddOrientationParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddOrientationParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                                 const Krx3DDirection& normal, const Krx3DDirection& xAxis);
    void AddBoundOrientationParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                      int persistMode);
    void AddBoundOrientationParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                      int persistMode, const Krx3DDirection& normal, const Krx3DDirection& xAxis);
    void AddPointDirectionValueParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                         int persistMode);
    void AddBoundPointDirectionValueParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                              int persistMode, bool updateMode3 = false);
    void AddPositionDataParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                                  bool updateMode3 = false);
    void AddFrameParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                           bool updateMode3 = false);
    void AddFrameParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                           const Krx3DDirection& normal, const Krx3DDirection& xAxis, const Krx3DPoint& origin);
    void AddBoundFrame3Parameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                                 bool updateMode3 = false);
    void AddBoundFrame6Parameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddBoundFrame6Parameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                                 const Krx3DDirection& normal, const Krx3DDirection& xAxis, const Krx3DPoint& origin);
    void AddBoundFrame8Parameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                                 bool updateMode3 = false);
    void AddBoundFrame8Parameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                                 const Krx3DDirection& normal, const Krx3DDirection& xAxis, const Krx3DPoint& origin);
    // Points given as count and 3 * count numbers.
    void AddCurvePointsParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddCurvePointsParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                                 int pointCount, const double* numbers);
    void AddSurfacePointsParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                   int persistMode);
    void AddSurfacePointsParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                   int persistMode, int pointCount, const double* numbers);
    void AddIntPairParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                             int first, int second);
    void AddBoolArrayParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddBoolArrayParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                               int count, const bool* values, bool updateMode3 = false);
    void AddIntArrayParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddIntArrayParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                              int count, const int* values, bool updateMode3 = false);
    void AddDoubleArrayParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                                 bool updateMode3 = false);
    void AddDoubleArrayParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                                 int count, const double* values, bool updateMode3 = false);
    void AddStringListParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddTextListParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddIconListParameter(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);

    // ---- inputs ----
    void AddFeatureInput(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode,
                         bool highlighted, bool creationOption, bool updateMode3, bool collectedByFeature);
    void AddOvercrowningParameters(const HevKrRefPtr<HevKrParList>& list, int persistMode);

    // ---- sub-list adders: a copy of the template of the same name (with
    // the persist mode given) appended as a sub-list ----
    // "Approximation1_2" when newForm, else "Approximation".
    void AddApproximation(const HevKrRefPtr<HevKrParList>& list, int persistMode, bool newForm);
    void AddCouplingParameter(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddCrvMatchingParameter(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddDisplayListParameter(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddFlangeToolParameter(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddHFillEdgeParameter(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddMatchingParameter(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddModifiedCellInfo(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddModifiedEdgeInfo(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddNurbsCurve(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddNurbsSurface(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddPointToolParameter(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddProgressTask(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddSmoothingParameter(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddUntrimParameter(const HevKrRefPtr<HevKrParList>& list, int persistMode);
    void AddWorkPlaneParameter(const HevKrRefPtr<HevKrParList>& list, int persistMode);

    // ---- array adders: (list, array name, persist mode). Shared prototype:
    // the list's own sub-list named after the template (added first when
    // the list has no parameter of that name) ----
    void AddAdapterFilletArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddAdapterSupportArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddCouplingArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddCrvMatchingArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddDisplayListArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddFlangeToolArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddHFillEdgeArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddMatchingArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    // Private prototype: a fresh copy of the template, not added to the list.
    void AddModifiedCellInfoArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                  int persistMode);
    void AddModifiedEdgeInfoArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                  int persistMode);
    void AddNurbsCurveArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddNurbsSurfaceArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddPointToolArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddSmoothingToolArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddSplitToolArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddSurfaceCreationToolArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                     int persistMode);
    void AddUntrimToolArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);
    void AddWorkPlaneArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name, int persistMode);

private:
    // Makes the value with the adders' attributes (ids, free 0 for a bound
    // geometry type) and, when numbers are given, writes them.
    HevKrRefPtr<HevKrParValue> MakeValue(const HevKrWString& name, int kind, int persistMode, int magnitude,
                                         bool free, int geometryType, int count = 0, const double* numbers = nullptr);
    // Sets update mode 3 when asked and appends the parameter to the list.
    static void Append(const HevKrRefPtr<HevKrParList>& list, const HevKrRefPtr<HevKrParBase>& parameter,
                       bool updateMode3);
    void AddTemplateCopy(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& templateName, int persistMode);
    void AddSharedPrototypeArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                 const HevKrWString& templateName, int persistMode);
    void AddPrivatePrototypeArray(const HevKrRefPtr<HevKrParList>& list, const HevKrWString& name,
                                  const HevKrWString& templateName, int persistMode);

    HevKrParNameArray m_templates;
};

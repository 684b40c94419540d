// The build operator of the flange feature ("HevKrFlange", type code 1): a
// surface strip leaving a curve (usually an edge of a support) in a
// direction given by a frame, the support's normal or a target, with a
// length and an angle that may vary along the curve (the tool law).
//
// The operator owns the feature's parameter list, prepares the inputs,
// hands the parameters to the flange topology operator (or, for the
// edge-extension variants "FlangeIntValue" 6 and 7, to the extension
// operator), runs it, measures how well the result meets the support and
// the tolerances, writes the result values back and posts its warnings to
// "ZorFlangeDlgWnd". Between builds the flange dialog uses its tool
// services: the law, tool insertion, moves, deletions and range drags.
#pragma once

#include <vector>

#include "features/surface/RynDatumModelingOperator.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxToolData.h"
#include "operators/base/HevKrTopExtendOperator.h"
#include "operators/flange/HevKrTopFlangeOperator.h"

class HevKrParArray;
class HevKrParFactory;

class RynFlangeOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(RynFlangeOperator, RynDatumModelingOperator)

public:
    // The message table of the flange's messages.
    static constexpr const char* kMessageTable = "ZorFlangeDlgWnd";
    // Smallest distance between consecutive law stations and between a
    // station and the ends of the range.
    static constexpr double kStationGap = 0.001;
    // Smallest gap a tool can be inserted into.
    static constexpr double kInsertGap = 0.002;

    RynFlangeOperator();
    ~RynFlangeOperator() override;

    // ---- operations of the build operator replaced here ----
    // A fresh copy of the "HevKrFlange" template (registered on first use).
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 when the result cell holds a valid result after the build, else 3.
    // Mode 3 (the feature update) skips the support re-measurement and every
    // result warning but "NotAllControlPolygonsOK".
    int Execute(int mode) override;
    // True when "FlangeCurve" holds at least one reference.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;
    // Makes the flange and the extension topology operators when missing;
    // existing ones stay.
    bool CreateTopOperator() override;
    // A flange stored by an older configuration builds as it is: nothing
    // to adapt, and the answer says so.
    bool OnConfigUpgrade(int first) override;

    // ---- inputs ----
    // The support to hand over: the given one unless it is a curve or a
    // point. A curve whose ends lie more than 0.001 apart turns the
    // "Direction" frame's normal to its start-to-end direction.
    HevKrRefPtr<HevKrTopObject> GetSupportObject(const HevKrRefPtr<HevKrTopObject>& support);
    // A point or line target fixes the flange: the "Direction" frame turns
    // towards it, both lengths become its distance (point) or its length
    // (line) and both angles 0. False (nothing changed) for other targets.
    bool ApplyPointOrLineTarget(HevKrParList* list, Krx3DVector& direction);

    // ---- tool law and tool editing ----
    // The law's stations, lengths and angles from start, end and tools;
    // false after posting "ToolSortingViolated" (vectors empty).
    bool BuildToolLaw(std::vector<double>& stations, std::vector<double>& lengths, std::vector<double>& angles);
    // "LawType" as the topology operator takes it.
    void GetLawType(int& lawType, bool& lawFlag);
    // Flange options, law type and overcrowning to the topology operator,
    // without running it.
    void ConfigureTopOperator();
    // Deletes the tools outside ["StartParameter", "EndParameter"].
    void RemoveToolsOutsideRange();
    // Deletes every tool (-1) or the one at the index; the remaining count.
    int RemoveTools(int index);
    // A tool midway between the neighbours of the index (the count appends);
    // the new count, unchanged when the gap is too small.
    int InsertTool(int index);
    // The moved tool's position back to its parameter; false when refused.
    bool UpdateToolParameter(int index);
    // Every tool's frame from the law; with a vector, start and end frames
    // are appended to it first.
    void UpdateToolPositions(std::vector<KrxToolData>* tools = nullptr);
    // The start (true) or the end of the range dragged to a point.
    void MoveRangeEnd(bool start, const Krx3DPoint& point);
    // Whether the angle law stays on one side of 90 degrees.
    bool IsAngleLawOneSided();

    // ---- the dialog's preparation ----
    // What the flange dialog needs once it has its inputs. The range of the
    // curve that projects onto the support goes to
    // "FirstProjectableParameter" and "LastProjectableParameter"; bound
    // position tools move "StartParameter" and "EndParameter" unless they
    // cross; both are kept inside the range. A position tool whose end was
    // moved by the range (or both, when they cross) is unbound and put on
    // the flange curve at its parameter. Appends the start, end and
    // direction tool frames to `tools`; `order` and `parametrisation` get
    // the topology operator's suggestion, `singleSpan` whether every edge of
    // the curve (or every surface of a surface support, one per edge) is a
    // single span.
    void PrepareTools(const HevKrRefPtr<HevKrTopObject>& flangeCurve, const HevKrRefPtr<HevKrTopObject>& support,
                      const HevKrRefPtr<HevKrTopObject>& target, int& order, std::vector<KrxToolData>& tools,
                      bool& singleSpan, bool& parametrisation);
    // The flange-curve points at "StartParameter" and "EndParameter"; a
    // point that cannot be evaluated is left as passed in.
    void GetRangeEndPoints(Krx3DPoint& start, Krx3DPoint& end);

    // ---- helpers the build and its tests share ----
    // The support and transition warning of a build (nullptr for none):
    // s support-point deviation, a approximation tolerance, i internal
    // deviation.
    static const char* SelectTransitionWarning(double s, double a, double i, bool usePointOnSupport);
    // The overcrowning lengths as handed over.
    static void OvercrowningLengths(bool checked, bool equal, int type, double h1, double h2, double& out1,
                                    double& out2);

    HevKrTopFlangeOperator* GetTopFlangeOperator() const { return m_flange.Get(); }
    HevKrTopExtendOperator* GetTopExtendOperator() const { return m_extend.Get(); }
    HevKrParArray* FindToolArray() const;
    // The topology object of the named feature input of the list; empty
    // when it holds nothing valid.
    HevKrRefPtr<HevKrTopObject> InputObject(const char16_t* name);

protected:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    // The flange-curve parameter of a point; `fallback` when nothing is
    // found.
    double ProjectOnCurve(const Krx3DPoint& point, double fallback);
    // The support-point deviation measured again against the result.
    double RemeasureSupportDeviation(const HevKrRefPtr<HevKrTopObject>& curve,
                                     const HevKrRefPtr<HevKrTopObject>& result, double rounded, int bothCode);
    void PostResultWarnings(int mode, double s, double i);
    // The inputs of the list to the topology operator.
    void HandOverInputs();
    // Builds the law and hands it to the topology operator; its stations.
    std::vector<double> HandOverLaw();
    // The law evaluated into the tool frame at a parameter.
    void WriteToolFrame(HevKrParList* element, double parameter, bool prepare, bool writeLaw);

    // Made by CreateTopOperator, kept for the operator's life.
    HevKrRefPtr<HevKrTopFlangeOperator> m_flange;
    HevKrRefPtr<HevKrTopExtendOperator> m_extend;
};

// The build operator of the transformation feature ("HevKrTransformation"):
// copies of the selected objects mapped from an origin plane onto a target
// plane (move, rotate), optionally scaled about the target plane's origin,
// and optionally written back over the selected objects themselves.
//
// The planes come from the "Origin" and "Target" inputs (a construction
// plane, or two or three picked points), else from the dialog's "Direction"
// tool, a temporary plane, one picked origin point or the move "Distance".
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrBuildOperator.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrFeatureInput;
class HevKrParFactory;

class RynTransformationOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynTransformationOperator, HevKrBuildOperator)

public:
    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    // Registers the parameter template on first use.
    RynTransformationOperator();
    ~RynTransformationOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 when a result was made, 3 when not (the mode is not read). Posts no
    // message.
    int Execute(int mode) override;
    // "Input" holds at least one reference.
    bool HasRequiredInputs() override;
    // The origin and the target span the mapping with all their positions:
    // a deletion among them leaves no mapping to rebuild. One of several
    // objects to transform may go.
    bool KeepsRequiredInputs(const HevKrParList& before) override;
    HevKrWString GetFeatureType() const override;

    // ---- services of the dialog controller and the command ----

    // The pick point of the first "Origin" item, while "Target" holds no
    // reference; false otherwise (the point is then not written).
    bool GetOriginPoint(Krx3DPoint& point);
    // The plane of the named input: with fewer than two references the
    // construction plane of the first item (true when it has one); with two
    // or more, the plane through the picked points (the second axis from the
    // normal of the plane parameter `viewPlaneName` for exactly two points).
    bool GetInputPlane(const HevKrWString& inputName, const HevKrWString& viewPlaneName, KrxMatPlane& plane);
    // Whether the result replaces the selected objects ("ModifyInput").
    bool RemovesInput();
    // With "ModifyInput": writes each transformed object over the object of
    // its "Input" item; items without a result are left alone.
    void ReplaceInputObjects();

    // The transformed object of each "Input" item of the last build (empty
    // for an item that was filtered out or failed).
    const ObjectList& GetPerInputResults() const { return m_perInput; }

    // A plane parameter (normal, X direction, origin) read as a plane: X made
    // perpendicular to the normal, Y = normal x X. The default plane when
    // the numbers give none.
    static KrxMatPlane ReadPlane(const HevKrParList* list, const char16_t* name);

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    HevKrFeatureInput* FindInput(const char16_t* name) const;
    int Build();

    ObjectList m_perInput;
};

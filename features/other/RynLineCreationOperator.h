// The build operator of the line creation feature ("HevKrXLineCreation"):
// a straight line from the start point, towards a second point or along
// the normal of the "Direction" plane, of the typed length or of the
// distance of the two points.
#pragma once

#include "framework/HevKrString.h"
#include "model/features/HevKrBuildOperator.h"

class HevKrFeatureInput;
class HevKrParFactory;
class Krx3DPoint;

class RynLineCreationOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynLineCreationOperator, HevKrBuildOperator)

public:
    RynLineCreationOperator();
    ~RynLineCreationOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 with a line body as result; 3 without start point, with a second
    // point on the start, or with a length or direction that makes no line
    // (zero, not a number). The mode is not read.
    int Execute(int mode) override;
    // "SelectionPoint1" holds a reference.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

    // The point of a feature input: the location of the first vertex of a
    // point object, else the pick point of item 0. False without input or
    // reference, and for a point object without vertex.
    static bool GetInputPoint(HevKrFeatureInput* input, Krx3DPoint& point);
};

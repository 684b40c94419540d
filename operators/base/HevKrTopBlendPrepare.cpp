// The analysis of the blend's inputs for the blend dialog.
#include "operators/base/HevKrTopBlendOperator.h"

#include "kernel/primitives/KrxToolData.h"

void HevKrTopBlendOperator::Prepare(int, int, int& tension, int& qualityCode, int& suggestedOrder, int&, int&, int&,
                                    int&, bool& rail1Closed, bool& rail2Closed, bool& spareFlag, int& count1,
                                    int& count2, std::vector<KrxToolData>&, double[4], KrxCouplingData&,
                                    std::vector<KrxCouplingData>& couplingDataList, int& orientationEdge1,
                                    int& orientationEdge2, bool& allSegments, ObjectHolder&, ObjectHolder&) {
    orientationEdge1 = 1;
    orientationEdge2 = 1;
    couplingDataList.clear();
    qualityCode = 0;
    suggestedOrder = 4;
    rail1Closed = false;
    rail2Closed = false;
    spareFlag = false;
    allSegments = false;
    count1 = 0;
    count2 = 0;
    if (tension < 0) {
        tension = 0;
    }
}

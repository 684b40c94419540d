/*
 * Turns the type names of features and analyses into build operators, codes, command names and
 * flags. Two constant tables hold the data, and each of the two creators answers from its own
 * table by the same lookup rules. To make an operator, the name is matched to a row, the row's
 * code selects a case in a switch, and the result is given a parameter list before it is handed
 * out. The tables never change, so the calls need no particular order. A new type needs both a row
 * and a case for its code in the matching switch; with a row alone, its operator comes back null.
 */
#include "host/plugin/RynCreators.h"

#include "features/other/RynBoundaryOperator.h"
#include "features/other/RynArcCreationOperator.h"
#include "features/other/RynConnectCheckerOperator.h"
#include "features/other/RynConvertOperator.h"
#include "features/other/RynCurvatureOperator.h"
#include "features/other/RynDeviationOperator.h"
#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/RynExtrapolationOperator.h"
#include "features/other/RynFilletCurveOperator.h"
#include "features/other/RynFillOperator.h"
#include "features/other/RynInflectionsOperator.h"
#include "features/other/RynIntersectionOperator.h"
#include "features/other/RynIntersectionPointOperator.h"
#include "features/other/RynIsoCurveOperator.h"
#include "features/other/RynOffsetOperator.h"
#include "features/other/RynJoinOperator.h"
#include "features/other/RynMorphingOperator.h"
#include "features/other/RynLineCreationOperator.h"
#include "features/other/RynPointCreationOperator.h"
#include "features/other/RynHighlightsKept.h"
#include "features/other/RynReflectionsOperator.h"
#include "features/other/RynProfileOperator.h"
#include "features/other/RynProjectionOperator.h"
#include "features/other/RynSectionOperator.h"
#include "features/other/RynSplitlinesOperator.h"
#include "features/other/RynSymmetryOperator.h"
#include "features/other/RynTrimCrvOperator.h"
#include "features/other/RynTrimOperator.h"
#include "features/other/RynTransformationOperator.h"
#include "features/surface/RynAdapterOperator.h"
#include "features/surface/RynBlendCrvOperator.h"
#include "features/surface/RynBlendOperator.h"
#include "features/surface/RynFilletOperator.h"
#include "features/surface/RynFlangeNewOperator.h"
#include "features/surface/RynFlangeOperator.h"
#include "features/surface/RynModelingCmdOperator.h"
#include "model/features/HevKrBuildOperator.h"

namespace {

// Each row holds a code, a type name, a command name and the managed flag. The codes 1 to 30
// appear once each, but not in row order (2 follows 7), so a code must be searched for and never
// used as an index. The codes have to agree with the cases of MakeFeatureOperator. Row 9 is the
// only one that is not managed, and GetModelingCommandName depends on its being present.
constexpr RynTypeRow kFeatureRows[] = {
    {1, u"HevKrFlange", u"ZorFlange", true},
    {3, u"HevKrXFillet", u"ZorFillet", true},
    {4, u"HevKrXBlend", u"ZorBlend", true},
    {5, u"HevKrIsoCurve", u"ZorIsoCurve", true},
    {6, u"HevKrXBlendCrv", u"ZorBlendCrv", true},
    {7, u"HevKrFilletCurve", u"ZorFilletCurve", true},
    {2, u"HevKrFlangeNew", u"ZorFlangeNew", true},
    {8, u"HevKrSymmetry", u"ZorSymmetry", true},
    {9, u"HevKrXModelingCmd", u"ZorModeling", false},
    {10, u"HevKrXEdgeFillet", u"ZorEdgeFillet", true},
    {11, u"HevKrXHFill", u"ZorFill", true},
    {12, u"HevKrAdapter", u"ZorAdapter", true},
    {13, u"HevKrMorphing", u"ZorMorphing", true},
    {14, u"HevKrXProfile", u"ZorProfile", true},
    {15, u"RynXCrvOffset", u"ZorCrvOffset", true},
    {16, u"HevKrIntersection", u"ZorIntersection", true},
    {17, u"HevKrXProjection", u"ZorProjection", true},
    {18, u"HevKrTrim", u"ZorTrim", true},
    {19, u"HevKrTrimCrv", u"ZorTrimCrv", true},
    {20, u"HevKrJoin", u"ZorJoin", true},
    {21, u"HevKrCurveJoin", u"ZorCurveJoin", true},
    {22, u"HevKrTransformation", u"ZorTransformation", true},
    {23, u"HevKrXBoundary", u"ZorBoundary", true},
    {24, u"HevKrXPointCreation", u"ZorPointCreation", true},
    {25, u"HevKrIntersectionPoint", u"ZorIntersectionPoint", true},
    {26, u"HevKrXLineCreation", u"ZorLineCreation", true},
    {27, u"HevKrXArcCreation", u"ZorArcCreation", true},
    {28, u"HevKrConvert", u"ZorConvert", true},
    {29, u"HevKrOffset", u"ZorOffset", true},
    {30, u"HevKrXExtrapolation", u"ZorExtrapolation", true},
};

// Codes start again at 1 here, so a code has a meaning only together with its table: 1 is
// HevKrSection in this one and HevKrFlange in kFeatureRows.
constexpr RynTypeRow kAnalysisRows[] = {
    {1, u"HevKrSection", u"ZorSection", true},
    {2, u"HevKrCurvature", u"ZorCurvature", true},
    {3, u"HevKrDeviation", u"ZorDeviation", true},
    {4, u"HevKrConnectChecker", u"ZorConnectChecker", true},
    {5, u"HevKrSplitlines", u"ZorSplitlines", true},
    {6, u"HevKrInflections", u"ZorInflections", true},
    {7, u"HevKrReflections", u"ZorReflections", true},
    {8, u"HevKrXHighlights", u"ZorHighlights", true},
};

// Taking the array by reference lets the compiler deduce N, so one template serves both tables and
// no length can go out of step. The match is exact, including upper and lower case. The result
// points into the constant table, so it stays valid for the whole run and must not be freed; null
// means the name is not listed.
template <std::size_t N>
const RynTypeRow* FindByName(const RynTypeRow (&rows)[N], const HevKrWString& name) {
    // The stored length takes part, so a name with a zero inside never
    // matches a shorter row.
    const std::u16string wanted = name.ToStdWString();
    for (const RynTypeRow& row : rows) {
        if (wanted == row.typeName) {
            return &row;
        }
    }
    return nullptr;
}

// Walks the rows until the code matches, whatever their order: code 2 of kFeatureRows is found in
// the seventh row. A code that is not listed, such as 0, gives null, which callers have to check
// unless they know the row exists.
template <std::size_t N>
const RynTypeRow* FindByCode(const RynTypeRow (&rows)[N], int code) {
    for (const RynTypeRow& row : rows) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

// The build operator of a feature code; null for the codes whose operator
// is not in this build.
HevKrRefPtr<HevKrBuildOperator> MakeFeatureOperator(int code) {
    // The order of the cases has no effect. What matters is that each code agrees with its row in
    // kFeatureRows, because the compiler cannot check plain integers against the table and a
    // swapped pair would build the wrong feature.
    switch (code) {
        case 1:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynFlangeOperator>());
        case 2:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynFlangeNewOperator>());
        // Codes 3 and 10 share one factory function; its argument alone separates HevKrXFillet (0)
        // from HevKrXEdgeFillet (1).
        case 3:
            return HevKrRefPtr<HevKrBuildOperator>(MakeFilletOperator220(0));
        case 10:
            return HevKrRefPtr<HevKrBuildOperator>(MakeFilletOperator220(1));
        case 4:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynBlendOperator>());
        case 9:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynModelingCmdOperator>());
        case 6:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynBlendCrvOperator>());
        case 12:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynAdapterOperator>());
        case 18:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynTrimOperator>());
        case 14:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynProfileOperator>());
        case 30:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynExtrapolationOperator>());
        case 5:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynIsoCurveOperator>());
        case 16:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynIntersectionOperator>());
        case 25:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynIntersectionPointOperator>());
        case 29:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynOffsetOperator>());
        case 22:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynTransformationOperator>());
        case 7:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynFilletCurveOperator>());
        case 15:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynCrvOffsetOperator>());
        case 17:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynProjectionOperator>());
        case 11:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynFillOperator>());
        case 23:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynBoundaryOperator>());
        case 19:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynTrimCrvOperator>());
        // Codes 20 and 21 share one operator class in the same way: 0 is passed for HevKrJoin and
        // 1 for HevKrCurveJoin.
        case 20:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynJoinOperator>(0));
        case 21:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynJoinOperator>(1));
        case 28:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynConvertOperator>());
        case 13:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynMorphingOperator>());
        case 24:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynPointCreationOperator>());
        case 26:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynLineCreationOperator>());
        case 27:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynArcCreationOperator>());
        case 8:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynSymmetryOperator>());
        // All 30 codes of the table have a case, so only a code from outside it ends here. The
        // null reference passes through WithParameterList unchanged.
        default:
            return HevKrRefPtr<HevKrBuildOperator>();
    }
}

// The build operator of an analysis code; null for the codes whose operator
// is not in this build. The feature explorer's operator has no row: its
// command makes it directly; the highlight-line tool's shading is kept as
// an analysis of its own list.
HevKrRefPtr<HevKrBuildOperator> MakeAnalysisOperator(int code) {
    // Accepts codes of kAnalysisRows only. A feature code would still compile and pick something
    // unrelated: 3 is a deviation here, but a fillet among the features.
    switch (code) {
        case 1:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynSectionOperator>());
        case 2:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynCurvatureOperator>());
        case 3:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynDeviationOperator>());
        case 4:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynConnectCheckerOperator>());
        case 5:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynSplitlinesOperator>());
        case 6:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynInflectionsOperator>());
        case 7:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynReflectionsOperator>());
        case 8:
            return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<RynHighlightsAnalysisOperator>());
        default:
            return HevKrRefPtr<HevKrBuildOperator>();
    }
}

// The new operator gets its own copy of its type's parameter list.
HevKrRefPtr<HevKrBuildOperator> WithParameterList(HevKrRefPtr<HevKrBuildOperator> op) {
    // Both creators send new operators through here, so a caller of CreateOperator need not attach
    // a list itself. A null operator is returned as it came, without a call on it.
    if (op) {
        HevKrRefPtr<HevKrParList> list;
        // The list arrives through the local reference and is then set on the same operator, so
        // the order of these two calls matters.
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    return op;
}

}  // namespace

// The rows have no end marker, so a caller that walks them needs the count, which is 30 here. A
// caller that does not want it may pass null.
const RynTypeRow* RynFeatureTypeRows(std::size_t* count) {
    if (count != nullptr) {
        *count = sizeof(kFeatureRows) / sizeof(kFeatureRows[0]);
    }
    return kFeatureRows;
}

// Works as RynFeatureTypeRows does, with a count of 8.
const RynTypeRow* RynAnalysisTypeRows(std::size_t* count) {
    if (count != nullptr) {
        *count = sizeof(kAnalysisRows) / sizeof(kAnalysisRows[0]);
    }
    return kAnalysisRows;
}

// For example, "HevKrXEdgeFillet" finds the row with code 10, which makes
// MakeFilletOperator220(1), and that operator then gets its parameter list. An unknown name gives
// a null reference, so the result has to be checked before use.
HevKrRefPtr<HevKrBuildOperator> RynFeatureCreator::CreateOperator(const HevKrWString& typeName) {
    const RynTypeRow* row = FindByName(kFeatureRows, typeName);
    return row != nullptr ? WithParameterList(MakeFeatureOperator(row->code)) : HevKrRefPtr<HevKrBuildOperator>();
}

// 0 can stand for an unknown name because the codes in the table start at 1.
int RynFeatureCreator::GetTypeCode(const HevKrWString& typeName) {
    const RynTypeRow* row = FindByName(kFeatureRows, typeName);
    return row != nullptr ? row->code : 0;
}

// The command name has to be looked up, as it cannot be formed by swapping the prefix:
// "HevKrXHFill" gives "ZorFill" and "HevKrXModelingCmd" gives "ZorModeling". An unknown name gives
// an empty string.
HevKrWString RynFeatureCreator::GetCommandName(const HevKrWString& typeName) {
    const RynTypeRow* row = FindByName(kFeatureRows, typeName);
    return row != nullptr ? HevKrWString(row->commandName) : HevKrWString();
}

// The row is used without a null check, so code 9 must stay in kFeatureRows.
HevKrWString RynFeatureCreator::GetModelingCommandName() { return HevKrWString(FindByCode(kFeatureRows, 9)->commandName); }

// The reverse of GetTypeCode: 15 gives "RynXCrvOffset", which gives 15 again. An unlisted code,
// including the 0 returned for unknown names, gives an empty string.
HevKrWString RynFeatureCreator::GetTypeName(int code) {
    const RynTypeRow* row = FindByCode(kFeatureRows, code);
    return row != nullptr ? HevKrWString(row->typeName) : HevKrWString();
}

int RynFeatureCreator::GetFlag(const HevKrWString& typeName) {
    const RynTypeRow* row = FindByName(kFeatureRows, typeName);
    // The && binds before the ?:, so an unknown name and an unmanaged type both give 0. A caller
    // that must tell them apart can ask GetTypeCode, which gives 9 for "HevKrXModelingCmd" and 0
    // for an unknown name.
    return row != nullptr && row->managed ? 1 : 0;
}

// Searches the analysis rows only, so a feature name such as "HevKrTrim" gives a null reference
// here.
HevKrRefPtr<HevKrBuildOperator> RynAnalysisCreator::CreateOperator(const HevKrWString& typeName) {
    const RynTypeRow* row = FindByName(kAnalysisRows, typeName);
    return row != nullptr ? WithParameterList(MakeAnalysisOperator(row->code)) : HevKrRefPtr<HevKrBuildOperator>();
}

int RynAnalysisCreator::GetTypeCode(const HevKrWString& typeName) {
    const RynTypeRow* row = FindByName(kAnalysisRows, typeName);
    return row != nullptr ? row->code : 0;
}

HevKrWString RynAnalysisCreator::GetCommandName(const HevKrWString& typeName) {
    const RynTypeRow* row = FindByName(kAnalysisRows, typeName);
    return row != nullptr ? HevKrWString(row->commandName) : HevKrWString();
}

// The code must come from this creator's GetTypeCode: 8 gives "HevKrXHighlights" here, while the
// feature creator answers "HevKrSymmetry".
HevKrWString RynAnalysisCreator::GetTypeName(int code) {
    const RynTypeRow* row = FindByCode(kAnalysisRows, code);
    return row != nullptr ? HevKrWString(row->typeName) : HevKrWString();
}

// Every analysis row is managed, so at present 1 simply means that the name is listed.
int RynAnalysisCreator::GetFlag(const HevKrWString& typeName) {
    const RynTypeRow* row = FindByName(kAnalysisRows, typeName);
    return row != nullptr && row->managed ? 1 : 0;
}

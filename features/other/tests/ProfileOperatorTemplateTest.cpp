// The profile feature's parameter template against a listing written from
// its table (names, roles, defaults and options of the values the build and
// the dialog rely on), and its message keys in both languages.
#include "features/other/tests/ProfileOperatorFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "framework/HevKrParValue.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"

namespace profile_test {
namespace {

TEST_F(ProfileOperatorTest, TemplateHoldsTheTableValues) {
    // Role is compared with the persist mode and unit with the magnitude. Mark is true exactly
    // where the update mode is 3; any other mode counts as false.
    const struct {
        const char16_t* name;
        int role;
        double value;  // bool and int as numbers
        int unit;
        bool mark;
    } rows[] = {{u"UseSpineAsFirstGuide", 0, 0, 0, false}, {u"PlaneWType", 1, 2, 0, false},
                {u"PlaneUType", 1, 4, 0, false},           {u"PlaneVType", 1, 1, 0, false},
                {u"PlaneWStrongness", 1, 1, 0, false},     {u"PlaneUStrongness", 1, 2, 0, false},
                {u"MovingFrameType", 0, 0, 0, false},      {u"ProfileRotation", 1, 0.0, 5, false},
                {u"ProfileRadiusEnd", 1, 0, 0, true},      {u"ProfileRadiusB", 1, 5.0, 4, true},
                {u"ProfileRadiusE", 1, 5.0, 4, true},      {u"PipeAngle", 1, 2.0 * M_PI, 5, true},
                {u"ProfileStartContinuity", 1, -1, 0, true}, {u"ProfileGuideScaling", 1, 1, 0, false},
                {u"ProfileScalingType", 1, 1, 0, false},   {u"ProfileExtrapolation", 1, 10.0, 0, true},
                {u"EdgeFittingTolerance", 1, 0.005, 0, false}, {u"InitialAngleTolerance", 1, 0.0017453292520000002, 0, false},
                {u"SpineInnerContinuity", 1, 3, 0, false}, {u"OrderProfile", 1, 6, 0, false},
                {u"SpecialArcApprox", 1, 1, 0, false},     {u"ParamterCorrection", 1, 1, 0, false},
                {u"CouplingToleranceFactor", 1, 1.2, 0, false}, {u"CouplingMode", 1, 1, 0, false},
                {u"SpineDeviation", 2, 0.0, 0, false},     {u"ResultSegments", 2, 0, 0, false},
                {u"SnapMerge", 2, 1, 0, false},            {u"TrimPossible", 0, 1, 0, false},
                {u"ForceBezier", 1, 0, 0, true},           {u"TestOutput", 0, 0, 0, false}};
    for (const auto& row : rows) {
        HevKrRefPtr<HevKrParValue> value;
        List().FindChildValue(W(row.name), value);
        // The checks below go through the value, so a missing one has to end the test here. The
        // message gives just the length of the name, such as 15 for ProfileRotation.
        ASSERT_TRUE(value) << std::u16string(row.name).size();
        EXPECT_EQ(value->GetPersistMode(), row.role);
        EXPECT_EQ(value->GetMagnitude(), row.unit);
        EXPECT_EQ(value->GetUpdateMode() == 3, row.mark);
        // Kind 0 is read as a bool, 1 as an int and the rest as a double, so one numeric column
        // serves all three. A row holding 1 fits a true bool as well as an int 1: the number is
        // compared, not the kind.
        const double number = value->GetKind() == 0 ? (value->GetBool() ? 1.0 : 0.0)
                              : value->GetKind() == 1 ? value->GetInt()
                                                      : value->GetDouble();
        EXPECT_DOUBLE_EQ(number, row.value);
    }
    for (const char16_t* name : {u"ProfileInput", u"ProfileSupport", u"ProfileInputEnd", u"ProfileEndSupport",
                                 u"SpineInput", u"SpineSupportInput", u"GuideInput", u"GuideSupportInput",
                                 u"Guide2Input", u"Guide2SupportInput", u"ProfileOriginVertex",
                                 u"ProfileOriginVertexEnd"}) {
        // The inputs are no plain values and have no default to compare, so they are checked for
        // being there and for the same persist mode as the rows of role 1.
        HevKrFeatureInput* input = Input(name);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->GetPersistMode(), 1);
    }
    // The planes: normal (0, 0, 1), X direction (1, 0, 0), origin 0.
    const KrxMatPlane plane = HevKrParValueAccess(&List(), W(u"PlaneProfileEnd")).GetPlane();
    Krx3DVector n, x, y;
    plane.GetNormal(n);
    plane.GetAxes(x, y);
    EXPECT_LT((n - Krx3DVector(0, 0, 1)).Length(), 1e-15);
    EXPECT_LT((x - Krx3DVector(1, 0, 0)).Length(), 1e-15);
    // The sub-lists and arrays the build reads through.
    for (const char16_t* name : {u"ApproxTolerance", u"SegmentTolerance", u"NormalTolerance", u"SmoothingFactor",
                                 u"SmoothTolerance", u"SmoothRemoveKnots", u"SmoothDecreaseOrder"}) {
        HevKrRefPtr<HevKrParValue> value;
        // These values sit in sub-lists, so they are looked up with FindValue and not with
        // FindChildValue as the rows above. Only their presence is checked here.
        List().FindValue(W(name), value, -1);
        EXPECT_TRUE(value);
    }
    for (const char16_t* name : {u"CouplingParArray", u"ProfileToolParArray"}) {
        HevKrRefPtr<HevKrParBase> child;
        List().FindChild(W(name), child);
        // The type check has to come before the static_cast in the next line. Both arrays must
        // start empty: the first coupling or tool takes the middle because it finds no neighbour.
        ASSERT_TRUE(child && HevKrIsA<HevKrParArray>(child.Get()));
        EXPECT_EQ(static_cast<HevKrParArray*>(child.Get())->GetCount(), 0);
    }
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrXProfile"));
}

// Key = "text" lines of a message file; everything else is comment.
std::map<std::string, std::string> ReadMessages(const std::filesystem::path& file) {
    // Returns key to text. A file that cannot be opened gives an empty table and no error, which
    // shows up as the first missing key in the test. A key that occurs twice keeps its last text
    // and counts once.
    std::map<std::string, std::string> table;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find(" = \"");
        // The line must end in the closing quote: one with a trailing space or carriage return is
        // skipped like a comment, and its key is then reported as missing.
        if (eq == std::string::npos || line.back() != '"') continue;
        // The separator is four characters long and the closing quote is one more. For the line
        // Apply = "OK", eq is 5 and the size 12, so the text starts at 9 and has 12 - 5 - 5 = 2
        // characters.
        table[line.substr(0, eq)] = line.substr(eq + 4, line.size() - eq - 5);
    }
    return table;
}

TEST(ProfileMessages, EveryKeyHasATextInBothLanguages) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    // With the variable set, the folder above the data folder stands in for the tests folder;
    // otherwise the folder of this source file is used, which must then still exist where the test
    // runs.
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    // Three steps up lead from features/other/tests to the root of the tree, where Resources lies.
    // Moving this file to another depth breaks the path.
    const std::filesystem::path folder = tests / ".." / ".." / ".." / "Resources" / "NlsFiles";
    const auto english = ReadMessages(folder / "english" / "ZorProfileDlgWnd.ZorNls");
    const auto german = ReadMessages(folder / "german" / "ZorProfileDlgWnd.ZorNls");
    std::vector<std::string> keys = {"InternalProfileError"};
    // The keys come from the code-to-key functions the fixture brings in, so a renamed key is
    // noticed here. A new error or warning code needs the upper limit of its loop raised and a
    // text in both files.
    for (int code = 1; code <= 12; ++code) keys.emplace_back(ProfileErrorKey(code));
    for (int code = 1; code <= 6; ++code) keys.emplace_back(ProfileWarningKey(code));
    // The dialog's title, its undo step and the prompts of its six inputs.
    for (const char* key : {"Command", "Apply", "ProfileSelection", "Guide1Selection", "ProfileEndSelection",
                            "Guide2Selection", "Guide1SupportSelection", "Guide2SupportSelection"}) {
        keys.emplace_back(key);
    }
    // The labels of the dialog's 3D tools: the spine's markers and the
    // selection tools of the profiles and guides.
    for (const char* key : {"BeginMarker", "EndMarker", "Input.SelectProfile1", "Input.SelectProfile2",
                            "Input.SelectGuide1", "Input.SelectGuide2"}) {
        keys.emplace_back(key);
    }
    for (const std::string& key : keys) {
        // These two must be ASSERT: at() below throws on a key that is not in the table.
        ASSERT_EQ(english.count(key), 1u) << key;
        ASSERT_EQ(german.count(key), 1u) << key;
        EXPECT_FALSE(english.at(key).empty()) << key;
        // Equal texts in both languages count as untranslated, so a word that is the same in
        // English and German fails here too.
        EXPECT_NE(english.at(key), german.at(key)) << key;
    }
    // Every key has been found by now, so equal sizes mean that the files hold no further entries.
    // The list has 1 + 12 + 6 + 8 + 6 = 33 keys, which must differ from each other; a text added
    // to the files needs its key added here.
    EXPECT_EQ(english.size(), keys.size());
    EXPECT_EQ(german.size(), keys.size());
}

}  // namespace
}  // namespace profile_test

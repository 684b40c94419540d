// The shared parameter templates and the standard entries of feature lists
// are the stored format of documents. Each registered template is dumped here
// by a dumper of its own that walks the list through its public interface,
// and compared line by line with a listing written by hand from the
// documented stored format (data/templates/*.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"

namespace {

// ------------------------------------------------------------------ dumper

std::string ParTemplatesNarrow(const HevKrWString& text) {
    // Each character is cut to char16_t and kept if it is below 0x80; anything else becomes '?'. A
    // name with other characters therefore matches a listing only if the listing has '?' in that
    // place.
    std::string out;
    for (char16_t c : text.ToStdWString()) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

HevKrWString Wide(const std::string& text) { return HevKrWString(text.c_str()); }

// Shortest text that reads back as the same double, independent of locale.
std::string Number(double value) {
    // The shortest form of a double takes at most 24 characters, so 64 leave room to spare.
    // to_chars writes no terminating zero, hence the string is built from the range that ends at
    // result.ptr.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The value of a parameter value by its storage: scalars, texts, vectors.
std::string ValueText(const HevKrParValue& value) {
    // Works in two stages: a scalar category returns its text at once, while a vector category
    // leaves this switch and has its items gathered by the next one. A category known to neither
    // gives "?category" and its number, which then shows up as a difference in the comparison.
    switch (value.GetCategory()) {
        case HevKrParKindBool:
            return value.GetBool() ? "true" : "false";
        case HevKrParKindInt:
            return std::to_string(value.GetInt());
        case HevKrParKindDouble:
            return Number(value.GetDouble());
        case HevKrParKindWString:
            return Quoted(ParTemplatesNarrow(value.GetWString()));
        default:
            break;
    }
    std::vector<std::string> items;
    switch (value.GetCategory()) {
        // Lists of flags are read through GetInts like lists of integers, so they print as
        // numbers, for example (1,0), and not as the true/false of a single flag.
        case HevKrParKindBools:
        case HevKrParKindInts:
            for (int v : value.GetInts()) {
                items.push_back(std::to_string(v));
            }
            break;
        case HevKrParKindDoubles:
            for (double v : value.GetDoubles()) {
                items.push_back(Number(v));
            }
            break;
        case HevKrParKindWStrings:
            for (const HevKrWString& v : value.GetWStrings()) {
                items.push_back(Quoted(ParTemplatesNarrow(v)));
            }
            break;
        case HevKrParKindStdStrings:
            // These are byte strings already, so they skip the narrowing and bytes above 0x7F
            // reach the dump unchanged.
            for (const std::string& v : value.GetStdStrings()) {
                items.push_back(Quoted(v));
            }
            break;
        default:
            return "?category" + std::to_string(value.GetCategory());
    }
    std::string out = "(";
    // The comma goes before each item but the first: two items give "(1,2)" and an empty vector
    // gives "()".
    for (size_t i = 0; i < items.size(); ++i) {
        out += (i ? "," : "") + items[i];
    }
    return out + ")";
}

// Adds one line for the node and then calls itself for the children, passing the node's own path
// as their prefix. An empty parent path marks the root, whose path is its bare name; a child
// becomes "Root/Child". The field names, their order and the single spaces are part of the
// compared text, so a change here means changing the listings as well.
void Dump(const HevKrParBase& node, const std::string& parentPath, std::vector<std::string>& lines) {
    const std::string path = parentPath.empty() ? ParTemplatesNarrow(node.GetName()) : parentPath + "/" + ParTemplatesNarrow(node.GetName());
    std::ostringstream line;
    line << path << " kind=" << node.GetKind() << " persist=" << node.GetPersistMode()
         << " update=" << node.GetUpdateMode();
    // A value, an input and an array each add fields of their own. A node that is none of these,
    // such as a plain list, keeps just the four common fields.
    if (const auto* value = dynamic_cast<const HevKrParValue*>(&node)) {
        line << " mag=" << value->GetMagnitude() << " free=" << (value->IsFree() ? 1 : 0)
             << " geom=" << value->GetGeometryType() << " value=" << ValueText(*value)
             << " default=" << (value->GetDefault() ? ValueText(*value->GetDefault()) : std::string("-"));
    } else if (const auto* input = dynamic_cast<const HevKrFeatureInput*>(&node)) {
        line << " highlighted=" << (input->IsHighlighted() ? 1 : 0)
             << " collected=" << (input->IsCollectedByFeature() ? 1 : 0)
             << " creation=" << (input->GetCreationOption() ? 1 : 0);
    } else if (const auto* array = dynamic_cast<const HevKrParArray*>(&node)) {
        HevKrRefPtr<HevKrParBase> prototype;
        array->GetPrototype(prototype);
        line << " prototype=" << (prototype ? ParTemplatesNarrow(prototype->GetName()) : std::string("-"))
             << " elements=" << array->GetCount();
    }
    // The parent's line goes in before those of its children. The comparison goes by position, so
    // the listings must have the same depth-first order.
    lines.push_back(line.str());
    // This test stands apart from the chain above, so the descent depends on the node being a list
    // and not on which extra fields it printed. Children are taken in index order, which makes the
    // order of entries part of what is checked.
    if (const auto* list = dynamic_cast<const HevKrParList*>(&node)) {
        for (int i = 0; i < list->GetChildCount(); ++i) {
            Dump(*list->GetChildAt(i), path, lines);
        }
    }
}

// Starts the walk with an empty parent path, so the first line begins with the root's own name.
std::vector<std::string> Dump(const HevKrParBase& node) {
    std::vector<std::string> lines;
    Dump(node, "", lines);
    return lines;
}

// ------------------------------------------------------------------ listings

std::filesystem::path ListingDir() {
    // ORVANE_TEST_DATA names the data folder when it is set. Otherwise the folder is looked for
    // beside this source file through __FILE__, which works only where the path used at compile
    // time can be reached when the test runs.
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path root =
        data != nullptr ? std::filesystem::path(data) : std::filesystem::path(__FILE__).parent_path() / "data";
    return root / "templates";
}

// A file that cannot be opened gives an empty vector and no error, because getline fails at once.
// ListingsAreReadable is there to make that case visible.
std::vector<std::string> ReadLines(const std::string& file) {
    std::ifstream in(ListingDir() / file);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Listings saved with CRLF line ends must compare equal too. The '\r' has to go before the
        // test for an empty line, or a blank line would survive as a lone "\r".
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A '#' marks a comment only in the first column; after leading blanks the line counts as
        // data.
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty: it would be found at every position and the loop
// would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The standard entries under a parent path, for a list of persist mode P.
std::vector<std::string> StandardEntries(const std::string& parentPath, int P) {
    std::vector<std::string> lines = ReadLines("StandardEntries.txt");
    // With P=1, "persist=P " becomes "persist=1 " and "persist=2|0 " becomes "persist=2 "; with
    // P=0 both become "persist=0 ". The trailing blank in the patterns makes them match the whole
    // field. The parent path goes in front last, so it is never searched for the patterns.
    for (std::string& line : lines) {
        ReplaceAll(line, "persist=P ", "persist=" + std::to_string(P) + " ");
        ReplaceAll(line, "persist=2|0 ", std::string("persist=") + (P != 0 ? "2" : "0") + " ");
        line = parentPath + "/" + line;
    }
    return lines;
}

// A template's listing with "@standard P=n" expanded.
std::vector<std::string> Listing(const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& line : ReadLines(name + ".txt")) {
        // rfind with position 0 tests for a prefix. The prefix is 12 characters long, so
        // substr(12) starts at the number: "@standard P=1" gives mode 1. std::stoi throws if no
        // number follows. The entries are placed directly under the template's root, since its
        // name is the parent path.
        if (line.rfind("@standard P=", 0) == 0) {
            for (const std::string& entry : StandardEntries(name, std::stoi(line.substr(12)))) {
                out.push_back(entry);
            }
        } else {
            out.push_back(line);
        }
    }
    return out;
}

// Empty when equal, else the first difference.
std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    const size_t n = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        if (expected[i] != actual[i]) {
            return "line " + std::to_string(i + 1) + "\n  listing: " + expected[i] + "\n  dumped:  " + actual[i];
        }
    }
    // Reached only if the shorter list is a prefix of the longer one. The longer one then has an
    // element at index n, which is the first extra line.
    if (expected.size() != actual.size()) {
        return "listing has " + std::to_string(expected.size()) + " lines, dump has " +
               std::to_string(actual.size()) + "; first extra: " +
               (expected.size() > n ? "listing: " + expected[n] : "dumped: " + actual[n]);
    }
    return "";
}

// The shared templates in the order the factory registers them.
const char* const kTemplates[] = {
    "HevKrFeature",        "Approximation1_2",    "Approximation",          "CouplingParameter",
    "FlangeToolParameter", "AdapterFilletParameter", "AdapterSupportParameter", "SmoothingParameter",
    "SmoothingTool",       "SurfaceCreationTool", "SplitTool",              "CrvMatchingParameter",
    "MatchingParameter",   "NurbsSurface",        "NurbsCurve",             "ModifiedEdgeInfo",
    "UntrimParameter",     "UntrimTool",          "ModifiedCellInfo",       "DisplayListParameter",
    "HFillEdgeParameter",  "PointToolParameter",  "WorkPlaneParameter",     "ProgressTask"};

// The registered template itself (not a copy), found by walking the registry.
HevKrRefPtr<HevKrParList> Registered(HevKrParFactory& factory, const std::string& name) {
    // NextTemplate takes no argument, so the factory itself holds the position of the walk; do not
    // start a second walk inside a loop like this one. If no name matches, the result is an empty
    // pointer, which the callers check before using it.
    for (auto t = factory.FirstTemplate(); t; t = factory.NextTemplate()) {
        if (ParTemplatesNarrow(t->GetName()) == name) {
            return t;
        }
    }
    return {};
}

// Every node of a tree, depth first.
void Collect(HevKrParBase* node, std::vector<HevKrParBase*>& out) {
    // The collected pointers own nothing. They stay valid only while the caller holds a reference
    // to the root and leaves the tree unchanged.
    out.push_back(node);
    if (auto* list = dynamic_cast<HevKrParList*>(node)) {
        for (int i = 0; i < list->GetChildCount(); ++i) {
            Collect(list->GetChildAt(i), out);
        }
    }
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own factory
// and its own walk position.
class ParTemplatesTest : public ::testing::Test {
protected:
    HevKrParFactory factory{true};
};

// ------------------------------------------------------------------ tests

TEST_F(ParTemplatesTest, ListingsAreReadable) {
    // Guards the comparisons below against a missing data folder.
    ASSERT_EQ(ReadLines("StandardEntries.txt").size(), 42u) << ListingDir();
    // EXPECT rather than ASSERT, so that one run names each listing that is missing or empty
    // instead of stopping at the first.
    for (const char* name : kTemplates) {
        EXPECT_FALSE(ReadLines(std::string(name) + ".txt").empty()) << name;
    }
}

// The walk is compared as a sequence, so a template that is missing, extra, registered twice or
// out of order makes it fail. kTemplates itself may be in any order, because the set sorts it.
TEST_F(ParTemplatesTest, RegistryHoldsExactlyTheSharedTemplatesInCodeUnitOrder) {
    std::vector<std::string> walked;
    for (auto t = factory.FirstTemplate(); t; t = factory.NextTemplate()) {
        walked.push_back(ParTemplatesNarrow(t->GetName()));
    }
    // Ordered by code unit: std::string compares bytes, and the names are
    // ASCII, so this is an independent ordering of the expected names.
    const std::set<std::string> sorted(std::begin(kTemplates), std::end(kTemplates));
    EXPECT_EQ(walked, std::vector<std::string>(sorted.begin(), sorted.end()));
}

// Dumps the registered objects themselves. The next test does the same with what
// CreateFromTemplate returns, so a failure in that one alone points to the copying and not to the
// template.
TEST_F(ParTemplatesTest, EveryTemplateMatchesItsListing) {
    for (const char* name : kTemplates) {
        SCOPED_TRACE(name);
        const HevKrRefPtr<HevKrParList> registered = Registered(factory, name);
        ASSERT_TRUE(registered);
        const std::string difference = FirstDifference(Listing(name), Dump(*registered));
        EXPECT_EQ(difference, "");
    }
}

// The dump holds neither ids nor the lock state, so this comparison says nothing about how a copy
// differs from its template in those.
TEST_F(ParTemplatesTest, CopiesMatchTheListingsToo) {
    for (const char* name : kTemplates) {
        SCOPED_TRACE(name);
        HevKrRefPtr<HevKrParList> copy;
        factory.CreateFromTemplate(Wide(name), copy);
        ASSERT_TRUE(copy);
        EXPECT_EQ(FirstDifference(Listing(name), Dump(*copy)), "");
    }
}

TEST_F(ParTemplatesTest, TemplatesAreLockedAndEveryNodeHasIds) {
    for (const char* name : kTemplates) {
        SCOPED_TRACE(name);
        const HevKrRefPtr<HevKrParList> registered = Registered(factory, name);
        ASSERT_TRUE(registered);
        EXPECT_TRUE(registered->IsLocked());
        // The nodes are bare pointers into the tree; the registered reference above keeps them
        // alive during the loop.
        std::vector<HevKrParBase*> nodes;
        Collect(registered.Get(), nodes);
        for (HevKrParBase* node : nodes) {
            EXPECT_NE(node->GetFirstId(), 0) << ParTemplatesNarrow(node->GetName());
            EXPECT_NE(node->GetSecondId(), 0) << ParTemplatesNarrow(node->GetName());
        }
    }
}

TEST_F(ParTemplatesTest, StandardEntriesFollowThePersistModeOfTheList) {
    // The three modes cover both outcomes of the "2|0" fields in the standard entries: modes 1 and
    // 2 give 2, mode 0 gives 0.
    for (int P : {1, 0, 2}) {
        SCOPED_TRACE(P);
        HevKrRefPtr<HevKrParList> list;
        factory.CreateList(list, u"SomeFeature", P, u"HevSome", u"HevKrFeature");
        ASSERT_TRUE(list);
        // The root line carries P, but the two name entries stay at persist=0 in each mode. They
        // come before the standard entries and hold the fourth and fifth arguments of CreateList.
        std::vector<std::string> expected = {
            "SomeFeature kind=26 persist=" + std::to_string(P) + " update=2",
            "SomeFeature/FeatureName kind=4 persist=0 update=2 mag=0 free=1 geom=0 value=\"HevSome\" default=-",
            "SomeFeature/RootFeatureName kind=4 persist=0 update=2 mag=0 free=1 geom=0 value=\"HevKrFeature\" "
            "default=-"};
        for (const std::string& line : StandardEntries("SomeFeature", P)) {
            expected.push_back(line);
        }
        EXPECT_EQ(FirstDifference(expected, Dump(*list)), "");
    }
}

// Only the entries made with a default can be restored to it; the others
// keep whatever value they were given.
TEST_F(ParTemplatesTest, OnlyFiveStandardEntriesComeBackToADefault) {
    HevKrRefPtr<HevKrParList> list;
    factory.CreateList(list, u"SomeFeature", 1, u"HevSome", u"HevKrFeature");
    ASSERT_TRUE(list);
    std::set<std::string> restored;
    for (int i = 0; i < list->GetChildCount(); ++i) {
        auto* value = dynamic_cast<HevKrParValue*>(list->GetChildAt(i));
        // Only flags and integers are tried, since those are the kinds moved below. An entry of
        // another kind that has a default would go unnoticed here.
        if (value == nullptr || (value->GetKind() != HevKrParKindBool && value->GetKind() != HevKrParKindInt)) {
            continue;
        }
        const std::string start = ValueText(*value);
        if (value->GetKind() == HevKrParKindBool) {
            // A flipped flag or an integer raised by 7 is sure to differ from its start, so a
            // later return to the start must come from RestoreDefault.
            value->SetBool(!value->GetBool());
        } else {
            value->SetInt(value->GetInt() + 7);
        }
        const std::string moved = ValueText(*value);
        ASSERT_NE(moved, start);
        const bool answered = value->RestoreDefault();
        const std::string after = ValueText(*value);
        // What counts is the value afterwards. If it is back at its start, RestoreDefault must
        // also have answered true; if not, it must still be the moved value. An entry whose
        // default differs from its starting value would fail this second check.
        if (after == start) {
            restored.insert(ParTemplatesNarrow(value->GetName()));
            EXPECT_TRUE(answered) << ParTemplatesNarrow(value->GetName());
        } else {
            EXPECT_EQ(after, moved) << ParTemplatesNarrow(value->GetName());
        }
    }
    const std::set<std::string> expected = {"UniqueFeatureId", "FeatureCreateBezier", "UseVariants",
                                            "ApproximationTab", "ModifyReferences"};
    EXPECT_EQ(restored, expected);
}

// The element arrays of the modified-cell and modified-edge lists start
// empty and make each new element a copy of the curve or surface template.
TEST_F(ParTemplatesTest, ElementArraysCopyTheGeometryTemplates) {
    struct Case {
        const char* owner;
        const char* array;
        const char* element;
    };
    for (const Case& c : {Case{"ModifiedEdgeInfo", "EdgeGeometry", "NurbsCurve"},
                          Case{"ModifiedCellInfo", "CellGeometry", "NurbsSurface"}}) {
        SCOPED_TRACE(c.owner);
        HevKrRefPtr<HevKrParList> copy;
        factory.CreateFromTemplate(Wide(c.owner), copy);
        ASSERT_TRUE(copy);
        HevKrRefPtr<HevKrParBase> found;
        copy->FindChild(Wide(c.array), found);
        // The cast gives null both when no child was found and when the child is not an array, so
        // one check covers the two cases.
        auto* array = dynamic_cast<HevKrParArray*>(found.Get());
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->GetCount(), 0);
        // This call must take the array from no elements to one. The new element's own name is
        // part of its dump, so it has to carry the template's name and not the array's.
        array->AddElement(-1, -1, false);
        ASSERT_EQ(array->GetCount(), 1);
        HevKrRefPtr<HevKrParList> element;
        ASSERT_TRUE(array->GetElement(0, element));
        ASSERT_TRUE(element);
        EXPECT_EQ(FirstDifference(Listing(c.element), Dump(*element)), "");
    }
}

// The spellings and constants that documents depend on, where they belong.
TEST_F(ParTemplatesTest, ExactSpellingsAndConstants) {
    struct Case {
        const char* owner;
        const char* name;
    };
    // Names are looked up exactly as written. The two insert entries end differently, one in
    // "Befor" and one in "Before", and each is required in its own form; making them alike breaks
    // the lookup of stored entries.
    for (const Case& c : {Case{"Approximation", "Parametrisierung"}, Case{"Approximation1_2", "Parametrisierung"},
                          Case{"CouplingParameter", "CouplingToolInsertBefor"},
                          Case{"FlangeToolParameter", "FlangeToolInsertBefore"},
                          Case{"NurbsSurface", "OrderUOfSimultedCPS"}, Case{"NurbsSurface", "OrderVOfSimultedCPS"},
                          Case{"NurbsCurve", "OrderOfSimultedCPS"}, Case{"NurbsCurve", "NurbsParametrization"}}) {
        const HevKrRefPtr<HevKrParList> t = Registered(factory, c.owner);
        ASSERT_TRUE(t) << c.owner;
        HevKrRefPtr<HevKrParBase> found;
        t->FindChild(Wide(c.name), found);
        EXPECT_TRUE(found) << c.owner << " lacks " << c.name;
    }
    const HevKrRefPtr<HevKrParList> surface = Registered(factory, "NurbsSurface");
    ASSERT_TRUE(surface);
    EXPECT_EQ(ParTemplatesNarrow(surface->GetWString(u"FeatureName")), "HevNurbsSurface");

    // Half a degree truncated to 0.00872664626 (not pi/360), and a right
    // angle equal to the double nearest pi/2.
    for (const char* owner : {"Approximation", "Approximation1_2"}) {
        // The comparison is exact on purpose: the constant and pi/360 lie only about 3e-14 apart,
        // so a check with a usual tolerance would take one for the other.
        const HevKrRefPtr<HevKrParList> t = Registered(factory, owner);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->GetDouble(u"NormalTolerance"), 0.00872664626) << owner;
        EXPECT_NE(t->GetDouble(u"NormalTolerance"), std::acos(-1.0) / 360.0) << owner;
    }
    const HevKrRefPtr<HevKrParList> matching = Registered(factory, "MatchingParameter");
    ASSERT_TRUE(matching);
    EXPECT_EQ(matching->GetDouble(u"MatchPlaneMatchingAngle"), 1.5707963267948966);
    EXPECT_EQ(matching->GetDouble(u"MatchPlaneMatchingAngle"), std::acos(0.0));
}

}  // namespace

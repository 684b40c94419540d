// Test support of the plug-in data block: a fixture that resets every
// manager the block stores and builds features and analyses with their
// values set, an archive with an injected write failure, and an independent
// dump of parameter lists for comparisons.
#pragma once

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrArchiveReader.h"
#include "model/document/HevKrArchiveWriter.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrDisplayList.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrView.h"
#include "model/document/HevKrViewManager.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/document/tests/PlugInStreamFeatures.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrAnalysisOperator.h"
#include "model/features/HevKrDisplayListManager.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/archive/zh_archive_chunks.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace PlugInStreamTest {

using FeatureTreeTest::FeatureTreeFixture;

// A memory archive whose n-th write (counted from 1) fails once.
class FailingArchive : public zh::MemoryArchive {
public:
    // A failAt of 0 is never reached, since the count is raised before it is compared. Such an
    // archive only records, and its Writes() then gives the range of failures worth trying, 1 to
    // that number.
    explicit FailingArchive(long failAt) : m_failAt(failAt) {}
    long Writes() const { return m_writes; }
    std::vector<std::uint64_t> starts;  // the offset each write started at

protected:
    bool PutBytes(const void* p, std::size_t n) override {
        ++m_writes;
        // Recorded before any byte goes out and also for the write that fails, so starts[n - 1]
        // belongs to the n-th write.
        starts.push_back(CurrentPosition());
        // Equality makes the failure happen once: writes after the n-th go through again, so a
        // writer that carries on after a refused write leaves bytes behind it that a test can
        // find.
        if (m_writes == m_failAt) {
            return false;
        }
        return zh::MemoryArchive::PutBytes(p, n);
    }

private:
    long m_failAt;
    long m_writes = 0;
};

// Text of a reference: the object's id and the component, "-" without one.
inline std::string RefText(const HevKrFeatureInfo* info) {
    // A missing reference and one whose object is not found both give "-", so the two look the
    // same in a dump.
    if (info == nullptr || info->GetObject() == nullptr) {
        return "-";
    }
    // A UUID's text takes 36 characters and the terminating zero, so 64 are enough.
    char id[64] = {0};
    ON_UuidToString(info->GetObject()->ModelObjectId(), id);
    const ON_COMPONENT_INDEX ci = info->GetComponentIndexValue();
    std::ostringstream out;
    out << id << "/" << static_cast<int>(ci.m_type) << ":" << ci.m_index;
    return out.str();
}

// Every child of the list with its name, kind and value, walked through the
// parameter interface alone.
inline void Dump(const HevKrParBase* parameter, std::ostringstream& out) {
    // Each parameter becomes one bracket with its name, kind and content, and nested ones stand
    // inside their parent's. The closing bracket marks where a list ends, so a value that moved
    // from a nested list to its parent changes the text.
    out << "[" << ToUtf8StdString(parameter->GetName()) << " k" << parameter->GetKind() << " ";
    if (HevKrIsA<HevKrParList>(parameter)) {
        const auto* list = static_cast<const HevKrParList*>(parameter);
        // Children that are not stored keep their operator's default.
        for (int i = 0; i < list->GetChildCount(); ++i) {
            // Without this test, a feature of MakeStreamFeature would never match itself after a
            // read: it sets Transient to 99, and a newly made operator has 5.
            if (list->GetChildAt(i)->IsPersistent()) {
                Dump(list->GetChildAt(i), out);
            }
        }
    } else if (HevKrIsA<HevKrParArray>(parameter)) {
        const auto* array = static_cast<const HevKrParArray*>(parameter);
        for (int i = 0; i < array->GetCount(); ++i) {
            HevKrRefPtr<HevKrParList> element;
            array->GetElement(i, element);
            if (element) {
                Dump(element.Get(), out);
            }
        }
    } else if (HevKrIsA<HevKrFeatureInput>(parameter)) {
        const auto* input = static_cast<const HevKrFeatureInput*>(parameter);
        for (int i = 0; i < input->GetBRepAccessCount(); ++i) {
            HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(i);
            out << "(" << RefText(item->GetEffectiveInfo()) << " c" << item->GetStoredCPlaneIndex();
            Krx3DPoint pick;
            bool control = false;
            bool shift = false;
            if (item->GetPickPoint(pick, control, shift)) {
                // The precision of a stream stays set, so the point gets a stream of its own and
                // `out` keeps its format. Seventeen significant digits are enough to tell any two
                // doubles apart.
                std::ostringstream point;
                point.precision(17);
                point << " p" << pick.GetX() << "," << pick.GetY() << "," << pick.GetZ() << " " << control << shift;
                out << point.str();
            }
            out << ")";
        }
    } else if (HevKrIsA<HevKrParValue>(parameter)) {
        const auto* value = static_cast<const HevKrParValue*>(parameter);
        // The category chooses the getter, and a category without a case leaves only name and kind
        // in the text. Arrays put a comma after each element, so {"a", ""} reads "a,," and an
        // empty array adds nothing.
        switch (value->GetCategory()) {
            case 0: out << value->GetBool(); break;
            case 1: out << value->GetInt(); break;
            case 3: out << value->GetDouble(); break;
            case 4: out << ToUtf8StdString(value->GetWString()); break;
            case 18: for (bool b : value->GetBools()) out << b << ","; break;
            case 19: for (int v : value->GetInts()) out << v << ","; break;
            case 20: for (double v : value->GetDoubles()) out << v << ","; break;
            case 24: for (const auto& s : value->GetWStrings()) out << ToUtf8StdString(s) << ","; break;
            case 40: out << value->GetString().ToStdString(); break;
            case 23: for (const auto& s : value->GetStdStrings()) out << s << ","; break;
            default: break;
        }
    }
    out << "]";
}

// A null list gives an empty text, unlike a list without children, which still gives its brackets.
inline std::string DumpList(const HevKrParBase* list) {
    std::ostringstream out;
    if (list != nullptr) {
        Dump(list, out);
    }
    return out.str();
}

// Resets the managers the block stores; the feature manager by the close
// event its watcher would send.
class StreamFixture : public FeatureTreeFixture {
protected:
    // The base fixture comes first, as Manager() is used right after it. The messages are cleared
    // last, so a test starts without those that earlier tests or the reset itself may have left.
    void SetUp() override {
        FeatureTreeFixture::SetUp();
        m_creator = HevKrMakeRef<StreamCreator>();
        Manager().SetFeatureCreator(m_creator);
        m_analysisCreator = HevKrMakeRef<StreamAnalysisCreator>();
        HevKrAnalysisManager::Instance().SetAnalysisCreator(m_analysisCreator);
        ResetManagers();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    // The analysis manager is shared by all tests, so the creator is taken out again and does not
    // outlive this fixture there. The managers are emptied while the base fixture still stands.
    void TearDown() override {
        ResetManagers();
        HevKrAnalysisManager::Instance().SetAnalysisCreator(nullptr);
        FeatureTreeFixture::TearDown();
    }

    // Clearing `made` releases the operators of the model before, and from then on the lists hold
    // only what the creators make after the reset. After a reset and a read, they are the
    // operators that the read made.
    void ResetManagers() {
        PlugInStreamTest::ResetStoredManagers();
        if (m_creator) {
            m_creator->made.clear();
        }
        if (m_analysisCreator) {
            m_analysisCreator->made.clear();
        }
    }

    // A "Stream" feature over the input, its values set from the seed.
    HevKrRefPtr<HevKrFeatureDefinition> MakeStreamFeature(int seed, const CRhinoObject* input,
                                                          const CRhinoObject* result, const char16_t* type = u"Stream") {
        // Made directly and not by m_creator, so it does not show up in m_creator->made. The type
        // only names the definition, which lets a test write a feature under a type such as
        // "Future" with this same operator.
        auto op = HevKrMakeRef<StreamOperator>();
        op->FindValue(u"Flag")->SetBool(seed % 2 == 1);
        // The values are chosen to differ from the constructor's and to touch edges: seed 3 gives
        // a Count of -21 against the default 1. Below come the largest int, an empty array and
        // empty texts between others.
        op->FindValue(u"Count")->SetInt(-7 * seed);
        op->FindValue(u"Offset")->SetDouble(0.1 * seed + 1e-17);
        HevKrWString label(u"Fläche ");
        label.Append(HevKrWString(seed));
        op->FindValue(u"Label")->SetWString(label);
        op->FindValue(u"Mask")->SetBools(std::vector<bool>{true, false, seed % 2 == 0});
        op->FindValue(u"Indices")->SetInts(std::vector<std::int32_t>{seed, -1, 2147483647});
        op->FindValue(u"Pair")->SetInts(std::vector<std::int32_t>{seed, seed + 1});
        op->FindValue(u"Point")->SetDoubles(std::vector<double>{1.5, -2.25, 1e300});
        op->FindValue(u"Weights")->SetDoubles(std::vector<double>{});
        op->FindValue(u"Names")->SetWStrings(std::vector<HevKrWString>{HevKrWString(u"a"), HevKrWString()});
        op->FindValue(u"Narrow")->SetString(HevKrString("narrow"));
        op->FindValue(u"Icons")->SetStdStrings(std::vector<std::string>{"icon1", "", "icon3"});
        // Not stored, so a feature read back must show the constructor's 5 and not this 99.
        op->FindValue(u"Transient")->SetInt(99);
        // Depth stands inside the list Nested, and Leaf one list deeper still; both lines rely on
        // FindValue searching below the top list.
        op->FindValue(u"Depth")->SetInt(seed + 3);
        HevKrRefPtr<HevKrParList> nested;
        // The list Nested has a child also named Nested, so the value is reached in two steps,
        // first the list and then its direct child. With seed 3 the child holds 33.
        op->GetParameterList()->FindChildList(HevKrWString(u"Nested"), nested);
        HevKrRefPtr<HevKrParValue> namesake;
        nested->FindChildValue(HevKrWString(u"Nested"), namesake);
        namesake->SetInt(seed * 11);
        op->FindValue(u"Leaf")->SetDouble(-seed - 0.5);
        op->input->SetSingleFeatureInfo(Ref(input).Get());
        HevKrParArray* sections = op->Sections();
        // Element i is fetched right after it is added, so the positions are 0.25 and 1.25 in the
        // order of the array. The Edge inputs stay unset; ElementInput gives access to them.
        for (int i = 0; i < 2; ++i) {
            sections->AddElement(-1, -1, false);
            HevKrRefPtr<HevKrParList> element;
            sections->GetElement(i, element);
            HevKrRefPtr<HevKrParValue> position;
            element->FindChildValue(HevKrWString(u"Position"), position);
            position->SetDouble(i + 0.25);
        }
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        // Named as a command names its results.
        HevKrWString name(u"Stream.");
        name.Append(HevKrWString(seed));
        definition->Init(op, result != nullptr ? Ref(result) : HevKrRefPtr<HevKrFeatureInfo>(), name,
                         HevKrWString(type));
        // EXPECT and not ASSERT, since a fatal check returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        FeatureTreeTest::FinishAsCommand(*definition);
        return definition;
    }

    // The element must exist and have its Edge child, as nothing is checked on the way. The
    // pointer is borrowed: the references here end with the function, so the element has to stay
    // in the array while the pointer is used.
    static HevKrFeatureInput* ElementInput(StreamOperator* op, int element) {
        HevKrRefPtr<HevKrParList> list;
        op->Sections()->GetElement(element, list);
        HevKrRefPtr<HevKrParBase> edge;
        list->FindChild(HevKrWString(u"Edge"), edge);
        return static_cast<HevKrFeatureInput*>(edge.Get());
    }

    // The block as the writer writes it now.
    std::vector<std::uint8_t> WriteBlock(bool* result = nullptr, std::vector<HevKrDocumentIO::Report>* reports = nullptr) {
        zh::MemoryArchive archive;
        HevKrArchiveWriter adapter(RhinoApp().ActiveDoc(), archive);
        HevKrDocumentWriter writer(adapter);
        const bool ok = writer.Write();
        if (result != nullptr) {
            *result = ok;
        }
        if (reports != nullptr) {
            *reports = writer.GetReports();
        }
        // The bytes are returned even when Write() gave false, so a caller that cares whether the
        // block is whole has to pass `result`.
        return archive.Buffer();
    }

    // Reads the bytes into the managers; the reader's reports.
    std::vector<HevKrDocumentIO::Report> ReadBlock(const std::vector<std::uint8_t>& bytes, bool* result = nullptr) {
        // The archive is given only a pointer and a size; `bytes` belongs to the caller and lasts
        // through the whole read. Nothing is reset here, so a caller that wants the block's
        // content alone calls ResetManagers first.
        zh::MemoryArchive archive = zh::MemoryArchive::View(bytes.data(), bytes.size());
        HevKrArchiveReader adapter(RhinoApp().ActiveDoc(), archive);
        HevKrDocumentReader reader(adapter);
        const bool ok = reader.Read();
        if (result != nullptr) {
            *result = ok;
        }
        return reader.GetReports();
    }

    // Every definition, list and view as text.
    static std::string ModelText() {
        // One line for each item in its manager's order, so two models can be compared as text,
        // for example before writing and after reading. The order of items and their ids count as
        // well as their values.
        std::ostringstream out;
        out << "level " << Manager().GetUpdateLevel() << "\n";
        for (const auto& d : Manager().GetDefinitions()) {
            out << "def " << d->GetSerialNumber() << " " << ToUtf8StdString(d->GetName()) << " "
                << ToUtf8StdString(d->GetTypeName()) << " s" << d->GetStatus() << " p" << d->IsParametric() << " r"
                << RefText(d->GetResult().Get()) << " " << DumpList(d->GetParameterList()) << "\n";
        }
        for (const auto& a : HevKrAnalysisManager::Instance().GetAnalyses()) {
            out << "analysis " << a->GetSerialNumber() << " " << ToUtf8StdString(a->GetName()) << " "
                << ToUtf8StdString(a->GetTypeName()) << " s" << a->GetStatus() << " v" << a->IsVisible() << " "
                << DumpList(a->GetParameterList()) << "\n";
        }
        for (const auto& l : HevKrDisplayListManager::GetInstance().GetLists()) {
            // Lists and views keep their values in their operator, so its parameter list is dumped
            // beside the id.
            out << "list " << l->GetId() << " " << DumpList(l->GetOperator()->GetParameterList()) << "\n";
        }
        for (const auto& v : HevKrViewManager::GetInstance().GetViews()) {
            out << "view " << v->GetId() << " " << DumpList(v->GetOperator()->GetParameterList()) << "\n";
        }
        return out.str();
    }

    // An analysis of the type over the object, with its values from the seed.
    HevKrRefPtr<HevKrAnalysisDefinition> MakeAnalysis(int seed, const CRhinoObject* object,
                                                      const char16_t* type = u"Section") {
        HevKrWString name(u"Section.");
        name.Append(HevKrWString(seed));
        HevKrRefPtr<HevKrAnalysisDefinition> analysis =
            HevKrAnalysisManager::Instance().CreateAnalysis(name, HevKrWString(type));
        EXPECT_TRUE(analysis);
        // The check above does not stop the test, so a null analysis is handed back before it is
        // used; callers may get null.
        if (!analysis) {
            return analysis;
        }
        // The cast holds because the creator set in SetUp makes nothing but StreamAnalysis.
        auto* op = static_cast<StreamAnalysis*>(analysis->GetOperator().Get());
        HevKrRefPtr<HevKrParValue> spacing;
        op->GetParameterList()->FindValue(HevKrWString(u"Spacing"), spacing);
        // Seed 3 gives 7.5. Seed 4 gives 10.0, which is also the constructor's default, so with it
        // a spacing that was never read would go unnoticed.
        spacing->SetDouble(2.5 * seed);
        op->input->SetSingleFeatureInfo(Ref(object).Get());
        // Neighbouring seeds give different states: seed 4 has status 1 and is visible, seed 5 has
        // status 2 and is hidden.
        analysis->SetStatus(seed % 3);
        analysis->RestoreVisibleFlag(seed % 2 == 0);
        return analysis;
    }

    HevKrRefPtr<StreamCreator> m_creator;
    HevKrRefPtr<StreamAnalysisCreator> m_analysisCreator;
};

// Offsets of every occurrence of a tag as written (length and name).
inline std::vector<std::size_t> FindTag(const std::vector<std::uint8_t>& bytes, const char* name) {
    // The pattern is the length as four bytes, lowest first, and then the letters without a zero:
    // "ViewManager" gives 0B 00 00 00 and 11 letters, 15 bytes in all. The length keeps a search
    // for "Manager" from matching the end of "ViewManager".
    const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(name));
    std::vector<std::uint8_t> pattern(4 + length);
    for (int i = 0; i < 4; ++i) {
        pattern[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    std::memcpy(pattern.data() + 4, name, length);
    std::vector<std::size_t> found;
    // Written as a sum because the sizes are unsigned: bytes.size() - pattern.size() would wrap to
    // a huge number for a block shorter than the pattern.
    for (std::size_t i = 0; i + pattern.size() <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, pattern.data(), pattern.size()) == 0) {
            found.push_back(i);
        }
    }
    return found;
}

// Overwrites four bytes in place, lowest first, so the block keeps its length and all other
// offsets stay valid. The offset must leave room for all four.
inline void PutInt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

// The four managers' record counts in a written block: the tag, the ints between the
// tag and its count, and the read-error number a wrong count reports.
struct ManagerCountField {
    const char* tag;
    std::size_t skip;
    int id;
};
inline constexpr ManagerCountField kManagerCountFields[] = {{"FeatureManager", 1, 10},
                                                            {"AnalysisManager", 0, 14},
                                                            {"DisplayListManager", 0, 17},
                                                            {"ViewManager", 0, 27}};

// Where a manager's count stands in the block.
inline std::size_t ManagerCountOffset(const std::vector<std::uint8_t>& bytes, const ManagerCountField& field) {
    // The first occurrence is taken, and there must be one, as front() needs a non-empty vector.
    // With the tag at 100, the count of "FeatureManager" stands at 100 + 4 + 14 + 4 = 122, and
    // that of "ViewManager", with no int between, at 115.
    return FindTag(bytes, field.tag).front() + 4 + std::strlen(field.tag) + 4 * field.skip;
}

inline std::int32_t GetInt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        // The inverse of PutInt: E8 03 00 00 gives 1000. Each byte is widened to unsigned first,
        // since a byte of 80 or more shifted by 24 would not fit a signed int.
        u |= static_cast<std::uint32_t>(bytes[offset + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return static_cast<std::int32_t>(u);
}

// Counts the reports with the key and number.
inline int CountReports(const std::vector<HevKrDocumentIO::Report>& reports, const char* key, int number) {
    int n = 0;
    for (const auto& r : reports) {
        // The keys are compared by their text, as equal literals in different translation units
        // may have different addresses.
        if (std::strcmp(r.key, key) == 0 && r.number == number) {
            ++n;
        }
    }
    return n;
}

}  // namespace PlugInStreamTest

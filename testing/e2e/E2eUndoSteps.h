// Undo steps over sequences of commands, edits in the feature manager,
// moves, deletions and feature-manager sessions with nothing done, shared by
// the headless run and zorhost's: the sequences (the wedge's flange case on
// labels.zh3dm, random ones of a seed on parametric-inputs.zh3dm), the
// model's state as the document file writes it (every object's chunk by its
// id and the plug-in's data, which holds the features' parameters and the
// figures their builds measured), and the judge that hears each step as it
// ends, then each undo and redo. Every step that changes the model must
// make exactly one undo step, a session with nothing done none; n undos
// must walk back through every saved state to the start, n redos forward to
// the end, whose document bytes must be the ones left by the steps.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "testing/OrvaneDocumentBytes.h"

namespace orvane_e2e {

struct UsStep {
    std::string label;
    std::string macro;  // each line an item, the first a command ("!...")
    bool changes = true;  // false: a session with nothing done
};

// The model as the document file holds it: the objects by id, the plug-in
// data chunks in order.
struct UsState {
    std::map<std::string, std::string> objects;
    std::vector<std::string> plugInData;
    bool operator==(const UsState& o) const { return objects == o.objects && plugInData == o.plugInData; }
};

inline UsState UsTake(CRhinoDoc& doc)
{
    UsState state;
    state.objects = orvane_test::ObjectBytes(doc);
    for (const auto& chunk : orvane_test::DocumentChunks(doc)) {
        if (chunk.first == zh::kChunkPlugInData) state.plugInData.push_back(chunk.second);
    }
    return state;
}

// What differs, objects named by their id's text.
inline std::string UsDifference(const UsState& now, const UsState& want)
{
    std::string out;
    for (const auto& [id, bytes] : want.objects) {
        const auto found = now.objects.find(id);
        if (found == now.objects.end()) {
            out += " object " + id + " missing;";
        } else if (found->second != bytes) {
            out += " object " + id + " differs;";
        }
    }
    for (const auto& [id, bytes] : now.objects) {
        if (want.objects.count(id) == 0) out += " object " + id + " too many;";
    }
    if (now.plugInData != want.plugInData) out += " the features' data (parameters, figures, statuses) differ;";
    return out;
}

// The steps of a macro: each begins at a command line ("!..."); comment and
// empty lines are dropped. A step that only opens and closes the feature
// manager is a session with nothing done.
inline std::vector<UsStep> UsStepsOfMacro(const std::string& text)
{
    std::vector<UsStep> steps;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '!' && line.size() > 1) steps.push_back({line.substr(1), ""});
        if (!steps.empty()) steps.back().macro += line + "\n";
    }
    for (UsStep& step : steps) step.changes = step.macro != "!ZorFeatureManager\ndialog Close\n";
    return steps;
}

// On parametric-inputs.zh3dm: the hood offset, its result (row 7 of the
// manager's objects) switched off in the manager, then edited from the
// manager's row, and a session with nothing done.
inline std::vector<UsStep> UsHiddenResultEdit()
{
    return {{"offset", "!ZorOffset\npick Hood face 0 at 50,30,7\nenter\nset Offset=4\ndialog OK\n"},
            {"offset hidden", "!ZorFeatureManager\nset ActionObject=7\nset ObjectVisibilityList[7]=1\ndialog Close\n"},
            {"hidden offset edited",
             "!ZorFeatureManager\nset ActionObject=7\nset ObjectEditPushList[7]=0\nset Offset=6\ndialog OK\n"
             "dialog Close\n"},
            {"manager session", "!ZorFeatureManager\ndialog Close\n", false}};
}

// A random sequence of `length` steps on parametric-inputs.zh3dm (the
// crowned hood, the side crossing it, the rail above), then a session that
// closes the manager. The names of the results are followed as the feature
// manager gives them (the smallest free number after the type).
inline std::vector<UsStep> UsRandomSequence(unsigned seed, int length)
{
    std::mt19937 random(seed);
    auto pick = [&random](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    std::map<std::string, std::set<int>> live;  // type -> numbers
    auto make = [&live](const std::string& type) {
        int k = 1;
        while (live[type].count(k) != 0) ++k;
        live[type].insert(k);
        return type + "." + std::to_string(k);
    };
    auto any = [&](const std::string& type, std::string& name) {
        const std::set<int>& numbers = live[type];
        if (numbers.empty()) return false;
        auto it = numbers.begin();
        std::advance(it, pick(static_cast<int>(numbers.size())));
        name = type + "." + std::to_string(*it);
        return true;
    };
    double lift = 0.0;  // the hood's move so far
    bool railHidden = false;
    bool managerOpen = false;
    const auto hoodPoint = [&lift]() {
        char text[64];
        std::snprintf(text, sizeof text, "50,30,%g", 7.0 + lift);
        return std::string(text);
    };
    std::vector<UsStep> steps;
    while (static_cast<int>(steps.size()) < length) {
        const int kind = pick(9);
        std::string name;
        char value[32];
        std::snprintf(value, sizeof value, "%d", 2 + pick(6));
        if (kind == 0) {
            make("HevKrOffset");
            steps.push_back({"offset", "!ZorOffset\npick Hood face 0 at " + hoodPoint() + "\nenter\nset Offset=" +
                                           value + "\ndialog OK\n"});
        } else if (kind == 1) {
            make("HevKrIntersection");
            steps.push_back({"intersection", "!ZorIntersection\npick Hood\nenter\npick Side\ndialog OK\n"});
        } else if (kind == 2) {
            if (!any("HevKrIntersection", name)) continue;
            make("RynXCrvOffset");
            steps.push_back({"curve offset", "!ZorCrvOffset\npick " + name + "\nenter\nbox Support\npick Hood face 0 at " +
                                                 hoodPoint() + "\nenter\nset OffsetValue1=" + value + "\ndialog OK\n"});
        } else if (kind == 3) {
            if (lift > 2.5 || lift < -1.5) continue;
            const double dz = pick(2) == 0 ? 1.0 : -0.5;
            lift += dz;
            char to[64];
            std::snprintf(to, sizeof to, "0,0,%g", dz);
            steps.push_back({"hood moved", std::string("!ZorTransformation\npick Hood\nenter\nset ModifyInput=1\n"
                                                       "box Origin\npoint 0,0,0\nenter\npoint ") +
                                               to + "\nenter\ndialog OK\nidle\nidle\n"});
        } else if (kind == 4) {
            const bool offset = pick(2) == 0;
            if (!any(offset ? "HevKrOffset" : "RynXCrvOffset", name)) continue;
            // Half the edits leave the manager open beside the next command.
            const bool close = pick(2) == 0;
            steps.push_back({"edited in the manager", "!ZorFeatureManager\nset ObjectSelection=pick\npick " + name +
                                                          "\nset EditFeature=1\nset " +
                                                          (offset ? "Offset=" : "OffsetValue1=") + value +
                                                          "\ndialog OK\n" + (close ? "dialog Close\n" : "")});
            managerOpen = !close;
        } else if (kind == 5) {
            const bool offset = pick(2) == 0;
            const std::string type = offset ? "HevKrOffset" : "RynXCrvOffset";
            if (!any(type, name)) continue;
            live[type].erase(std::stoi(name.substr(name.rfind('.') + 1)));
            steps.push_back({"deleted in the manager", "!ZorFeatureManager\nset ObjectSelection=pick\npick " + name +
                                                           "\nset DeleteObject=1\nidle\ndialog Close\n"});
            managerOpen = false;
        } else if (kind == 6) {
            // The rail (row 6 of the manager's objects) switched off or on.
            railHidden = !railHidden;
            steps.push_back({railHidden ? "rail hidden in the manager" : "rail shown in the manager",
                             std::string("!ZorFeatureManager\nset ActionObject=6\nset ObjectVisibilityList[6]=") +
                                 (railHidden ? "1" : "0") + "\ndialog Close\n"});
            managerOpen = false;
        } else if (kind == 7) {
            if (railHidden) continue;
            make("HevKrTransformation");
            steps.push_back({"rail copied", "!ZorTransformation\npick Rail\nenter\nbox Origin\npoint 0,0,0\nenter\n"
                                            "point 0,0," +
                                                std::string(value) + "\nenter\ndialog OK\n"});
        } else {
            steps.push_back({"manager session", "!ZorFeatureManager\ndialog Close\n", false});
            managerOpen = false;
        }
    }
    (void)managerOpen;
    steps.push_back({"manager session", "!ZorFeatureManager\ndialog Close\n", false});
    return steps;
}

// Hears the sequence: Forward after each step, Back after each undo and
// Again after each redo; Finish once the last redo was heard. The faults
// name the step and what differs; the figures count steps and undo steps.
class UsJudge {
public:
    UsJudge(const std::string& name, const std::vector<UsStep>& steps) : m_name(name), m_steps(steps) {}

    void Start(CRhinoDoc& doc)
    {
        m_states.assign(1, UsTake(doc));
        m_records = doc.UndoRecordCount();
        m_firstRecords = m_records;
    }

    void Forward(CRhinoDoc& doc, std::size_t step)
    {
        const UsState now = UsTake(doc);
        const int records = doc.UndoRecordCount();
        const UsStep& s = m_steps[step];
        const std::string what = m_name + " step " + std::to_string(step + 1) + " (" + s.label + ")";
        if (s.changes) {
            if (now == m_states.back()) Fault(what + " changed nothing");
            if (records != m_records + 1)
                Fault(what + " made " + std::to_string(records - m_records) + " undo steps, not 1");
            m_states.push_back(now);
        } else {
            if (records != m_records)
                Fault(what + " made " + std::to_string(records - m_records) + " undo steps, not 0");
            if (!(now == m_states.back())) Fault(what + " changed the model:" + UsDifference(now, m_states.back()));
        }
        m_records = records;
    }

    // The number of undos and redos the walk needs: the states saved.
    int Steps() const { return static_cast<int>(m_states.size()) - 1; }

    void EndForward(CRhinoDoc& doc)
    {
        m_endBytes.clear();
        zh::WriteDocumentBytes(doc, m_endBytes);
        std::string labels;
        for (const UsStep& s : m_steps) labels += " " + s.label + ";";
        m_figures += m_name + " (" + labels + "): " + std::to_string(Steps()) + " steps that change the model, " +
                     std::to_string(doc.UndoRecordCount() - m_firstRecords) + " undo steps\n";
        m_at = Steps();
    }

    void Back(CRhinoDoc& doc)
    {
        if (m_at == 0) return;
        --m_at;
        const UsState now = UsTake(doc);
        if (!(now == m_states[m_at]))
            Fault(m_name + ": undo " + std::to_string(Steps() - m_at) + " does not give the model after step " +
                  std::to_string(m_at) + ":" + UsDifference(now, m_states[m_at]));
    }

    void Again(CRhinoDoc& doc)
    {
        if (m_at == Steps()) return;
        ++m_at;
        const UsState now = UsTake(doc);
        if (!(now == m_states[m_at]))
            Fault(m_name + ": redo " + std::to_string(m_at) + " does not give the model after step " +
                  std::to_string(m_at) + ":" + UsDifference(now, m_states[m_at]));
    }

    void Finish(CRhinoDoc& doc)
    {
        if (doc.RedoRecordCount() != 0)
            Fault(m_name + ": " + std::to_string(doc.RedoRecordCount()) + " redo steps are left after the walk");
        std::vector<std::uint8_t> bytes;
        if (!zh::WriteDocumentBytes(doc, bytes) || bytes != m_endBytes)
            Fault(m_name + ": after the redos the document's bytes are not the ones the steps left");
    }

    const std::vector<std::string>& Faults() const { return m_faults; }
    const std::string& Figures() const { return m_figures; }

private:
    void Fault(const std::string& text) { m_faults.push_back(text); }

    std::string m_name;
    std::vector<UsStep> m_steps;
    std::vector<UsState> m_states;
    std::vector<std::uint8_t> m_endBytes;
    std::vector<std::string> m_faults;
    std::string m_figures;
    int m_records = 0;
    int m_firstRecords = 0;
    int m_at = 0;
};

}  // namespace orvane_e2e

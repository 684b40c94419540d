// Every key the plug-in shows a person has its text in its message table, in
// English and in German, so that no prompt or message reads as a key.
//
// Prompts: every command of the plug-in is started on a model (the plug-in
// loaded here, in a child), and while its first getter waits every
// selection input of its running dialog is read: its prompt key and the
// table the prompt is looked up in. Messages: the calls that post a message
// are read from the sources: the key and the group of each, taken from the
// literals of the call, from the constants they name, and, for a key
// computed at run time, from the keys its function (or the callers that pass
// it in) names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/services/HevKrSelectionAgentRHN.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_input.h"
#include "testing/e2e/E2eRun.h"

namespace {

using orvane_e2e::E2eReport;

const std::filesystem::path& Root()
{
    static const std::filesystem::path root = std::filesystem::path(ORVANE_E2E_RESOURCES).parent_path();
    return root;
}

std::filesystem::path MessageFile(const char* language, const std::string& group)
{
    return Root() / "Resources" / "NlsFiles" / language / (group + ".ZorNls");
}

// Whether the group's file in that language defines the key.
bool HasText(const char* language, const std::string& group, const std::string& key)
{
    static std::map<std::filesystem::path, HevKrNlsTable> read;
    const std::filesystem::path path = MessageFile(language, group);
    auto it = read.find(path);
    if (it == read.end()) it = read.emplace(path, LoadNlsFile(path)).first;
    return it->second.count(key) > 0;
}

// The keys of (group, key) pairs that lack a text in English or German, one
// a line with where they were found.
std::string Missing(const std::map<std::pair<std::string, std::string>, std::string>& keys)
{
    std::string out;
    for (const auto& [which, where] : keys) {
        for (const char* language : {"english", "german"}) {
            if (!HasText(language, which.first, which.second)) {
                out += language + std::string(" ") + which.first + ".ZorNls has no \"" + which.second + "\" (" + where +
                       ")\n";
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------- prompts

// Hands out its items, and before each one reads what waits.
class ReadingQueue : public zh::ScriptQueue {
public:
    bool NextItem(zh::InputItem& item) override
    {
        if (onWait) onWait();
        return zh::ScriptQueue::NextItem(item);
    }
    std::function<void()> onWait;
};

void SelectionInputs(HevKrParBase* parameter, std::vector<HevKrParUISelInfo*>& out)
{
    if (auto* input = dynamic_cast<HevKrParUISelInfo*>(parameter)) out.push_back(input);
    if (auto* list = dynamic_cast<HevKrParList*>(parameter)) {
        for (int i = 0; i < list->GetChildCount(); ++i) SelectionInputs(list->GetChildAt(i), out);
    }
}

[[noreturn]] void PromptKeysChild(const std::string& out)
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eStartWithModel(plugIn, report, "zor-prompt-keys-", "post-on-floor.zh3dm",
                                                   "--post-on-floor");
    if (!doc) orvane_e2e::E2eFinish(report);
    ON_ClassArray<ON_wString> names;
    RhinoApp().CommandManager().GetCommandNames(names);
    std::ofstream file(out, std::ios::binary);
    int commands = 0, read = 0;
    for (int i = 0; i < names.Count(); ++i) {
        const std::u16string name(names[i].Array(), static_cast<size_t>(names[i].Length()));
        if (name.rfind(u"Zor", 0) != 0) continue;
        ++commands;
        const std::string narrow = ToUtf8StdString(HevKrWString(name.c_str()));
        ReadingQueue queue;
        queue.AppendMacro("!\ndialog Cancel\n!\n!\n", "prompt keys");
        std::set<const HevKrParBase*> seen;
        queue.onWait = [&] {
            // The input the selection waits for, and every input of its
            // dialog's list.
            HevKrRhSelectionAgentImpl* agent = HevKrRhSelectionAgentImpl::Existing();
            HevKrParBase* root = agent ? agent->GetInput() : nullptr;
            while (root && root->GetParent()) root = root->GetParent();
            if (!root || !seen.insert(root).second) return;
            ++read;
            std::vector<HevKrParUISelInfo*> inputs;
            SelectionInputs(root, inputs);
            for (HevKrParUISelInfo* input : inputs) {
                // Without a prompt of its own an input asks in general words.
                if (!input->HasOwnPrompt()) continue;
                file << input->GetPromptTable() << "\t" << ToUtf8StdString(input->GetPrompt()) << "\t" << narrow
                     << "\t" << ToUtf8StdString(input->GetName()) << "\n";
            }
        };
        {
            zh::InputDriverScope scope(queue);
            RhinoApp().RunScript(doc->RuntimeSerialNumber(), (u"!" + name).c_str(), 0);
            zh::InputItem item;
            while (queue.NextItem(item)) {
                zh::RunTopLevelItem(item);
                zh::App::RunIdle();
            }
        }
        zh::App::RunIdle();
    }
    file.close();
    report.Check(commands > 60, "only " + std::to_string(commands) + " commands");
    report.Check(read > 30, "only " + std::to_string(read) + " commands waited with a dialog");
    orvane_e2e::E2eFinish(report);
}

// ---------------------------------------------------------------- posted messages

// The source without comments, strings kept.
std::string WithoutComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i];
            out += text[i++];
            while (i < text.size() && text[i] != quote) {
                if (text[i] == '\\' && i + 1 < text.size()) out += text[i++];
                out += text[i++];
            }
            if (i < text.size()) out += text[i];
        } else if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 1;
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// The narrow string literals of a piece of code (u"" literals are not keys).
std::vector<std::string> Literals(const std::string& code)
{
    std::vector<std::string> out;
    static const std::regex literal(R"re((^|[^A-Za-z0-9_])"((?:[^"\\]|\\.)*)")re");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it) {
        out.push_back((*it)[2].str());
    }
    return out;
}

bool LooksLikeKey(const std::string& s)
{
    if (s.size() < 2 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') return false;
    }
    return true;
}

// The arguments of the call whose "(" is at open, split at top-level commas;
// end is set past its ")".
std::vector<std::string> Arguments(const std::string& code, size_t open, size_t& end)
{
    std::vector<std::string> args(1);
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            const size_t from = i++;
            while (i < code.size() && code[i] != c) i += code[i] == '\\' ? 2 : 1;
            args.back() += code.substr(from, i - from + 1);
            continue;
        }
        if (c == '(' || c == '{' || c == '[') {
            if (depth++ == 0) continue;
        } else if (c == ')' || c == '}' || c == ']') {
            if (--depth == 0) {
                end = i + 1;
                return args;
            }
        } else if (c == ',' && depth == 1) {
            args.emplace_back();
            continue;
        }
        args.back() += c;
    }
    end = code.size();
    return args;
}

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\n"), b = s.find_last_not_of(" \t\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

struct Source {
    std::filesystem::path path;
    std::string code;
};

// The value of a string constant: its definition in the file, else in the
// files it includes, else in a file of the same folder.
bool Constant(const std::vector<Source>& sources, const Source& at, std::string name, std::string& value)
{
    const size_t colons = name.rfind("::");
    if (colons != std::string::npos) name = name.substr(colons + 2);
    if (!std::regex_match(name, std::regex("[A-Za-z_][A-Za-z0-9_]*"))) return false;
    const std::regex definition("\\b" + name + R"re(\s*(\[\s*\])?\s*=\s*"([^"]*)")re");
    std::smatch m;
    if (std::regex_search(at.code, m, definition)) {
        value = m[2].str();
        return true;
    }
    std::vector<std::filesystem::path> included;
    static const std::regex include(R"re(#include\s*"([^"]+)")re");
    for (auto it = std::sregex_iterator(at.code.begin(), at.code.end(), include); it != std::sregex_iterator(); ++it) {
        included.push_back(Root() / (*it)[1].str());
    }
    // In another file only a constant counts: a plain assignment there
    // belongs to a function of that file, not to this one's name.
    const std::regex constant(R"re(\b(const|constexpr)\b[^;={}()]*\b)re" + name +
                              R"re(\s*(\[\s*\])?\s*=\s*"([^"]*)")re");
    for (const bool sameFolder : {false, true}) {
        for (const Source& s : sources) {
            const bool take = sameFolder ? s.path.parent_path() == at.path.parent_path()
                                         : std::find(included.begin(), included.end(), s.path) != included.end();
            if (take && std::regex_search(s.code, m, constant)) {
                value = m[3].str();
                return true;
            }
        }
    }
    return false;
}

// The body of the function the position lies in, and the function's name
// and parameter list (namespace and class braces do not count).
bool EnclosingFunction(const std::string& code, size_t at, std::string& body, std::string& name,
                       std::string& parameters)
{
    size_t start = std::string::npos;
    int depth = 0;
    std::vector<std::pair<size_t, bool>> open;  // brace, counts
    for (size_t i = 0; i < at && i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            ++i;
            while (i < code.size() && code[i] != c) i += code[i] == '\\' ? 2 : 1;
            continue;
        }
        if (c == '{') {
            const std::string before = code.substr(i >= 120 ? i - 120 : 0, i >= 120 ? 120 : i);
            static const std::regex scope(R"re((namespace\s*[A-Za-z0-9_:]*|extern\s*"C"|(class|struct)\s+[A-Za-z0-9_]+[^;{}()]*)\s*$)re");
            const bool counts = !std::regex_search(before, scope);
            open.emplace_back(i, counts);
            if (counts && depth++ == 0) start = i;
        } else if (c == '}' && !open.empty()) {
            if (open.back().second) --depth;
            open.pop_back();
        }
    }
    if (depth == 0 || start == std::string::npos) return false;
    int d = 0;
    size_t end = start;
    for (; end < code.size(); ++end) {
        if (code[end] == '{') ++d;
        if (code[end] == '}' && --d == 0) break;
    }
    body = code.substr(start, end - start + 1);
    const std::string head = code.substr(start >= 400 ? start - 400 : 0, start >= 400 ? 400 : start);
    static const std::regex signature(R"re(([A-Za-z_][A-Za-z0-9_]*)\s*\(([^(){};]*)\)[^(){};]*$)re");
    std::smatch m;
    if (std::regex_search(head, m, signature)) {
        name = m[1].str();
        parameters = m[2].str();
    }
    return true;
}

// The keys a computed key expression can take.
std::vector<std::string> ComputedKeys(const std::vector<Source>& sources, const Source& at, size_t position,
                                      const std::string& expression)
{
    std::vector<std::string> keys;
    std::string body, function, parameters;
    EnclosingFunction(at.code, position, body, function, parameters);
    static const std::regex call(R"re(^([A-Za-z_][A-Za-z0-9_:]*)\s*\()re");
    std::smatch m;
    const std::string e = Trim(expression);
    if (std::regex_search(e, m, call)) {
        // A function of the file that answers the key: what it returns.
        std::string name = m[1].str();
        const size_t colons = name.rfind("::");
        if (colons != std::string::npos) name = name.substr(colons + 2);
        const std::regex definition("\\b" + name + R"re(\s*\([^;{}]*\)\s*(const)?\s*\{)re");
        if (std::regex_search(at.code, m, definition)) {
            std::string fb, fn, fp;
            EnclosingFunction(at.code, static_cast<size_t>(m.position(0) + m.length(0)) + 1, fb, fn, fp);
            for (const std::string& l : Literals(fb)) keys.push_back(l);
        }
        return keys;
    }
    const std::regex parameter("\\b" + e + "\\s*$");
    bool isParameter = false;
    {
        std::stringstream list(parameters);
        for (std::string p; std::getline(list, p, ',');) {
            if (std::regex_search(Trim(p), parameter)) isParameter = true;
        }
    }
    if (isParameter && !function.empty()) {
        // Passed in: the first arguments the callers give, literals or
        // constants.
        const std::regex caller("(^|[^A-Za-z0-9_])" + function + R"re(\s*\(\s*("([^"]*)"|[A-Za-z_][A-Za-z0-9_:]*))re");
        for (const Source& s : sources) {
            for (auto it = std::sregex_iterator(s.code.begin(), s.code.end(), caller); it != std::sregex_iterator();
                 ++it) {
                std::string value;
                if ((*it)[3].matched) {
                    keys.push_back((*it)[3].str());
                } else if (Constant(sources, s, (*it)[2].str(), value)) {
                    keys.push_back(value);
                }
            }
        }
        return keys;
    }
    // A variable of the function set from a call: what that call answers.
    const std::regex fromCall("\\b" + e + R"re(\s*=\s*([A-Za-z_][A-Za-z0-9_:]*\s*\())re");
    if (std::regex_search(body, m, fromCall)) return ComputedKeys(sources, at, position, m[1].str() + ")");
    // A variable or a table of the function: the keys it names.
    for (const std::string& l : Literals(body)) keys.push_back(l);
    return keys;
}

std::vector<Source> ReadSources()
{
    std::vector<Source> sources;
    for (const char* folder :
         {"framework", "kernel", "topology", "model", "operators", "features", "analysis", "interaction", "host", "qtui"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Root() / folder)) {
            const std::filesystem::path& p = entry.path();
            if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
            if (p.string().find("/tests/") != std::string::npos) continue;
            std::ifstream in(p, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            sources.push_back({p, WithoutComments(text.str())});
        }
    }
    return sources;
}

// The sources, read once for both checks.
const std::vector<Source>& Sources()
{
    static const std::vector<Source> sources = ReadSources();
    return sources;
}

}  // namespace

TEST(MessageKeys, EveryPromptOfEverySelectionInputHasItsTextInBothLanguages)
{
    const std::string out = (std::filesystem::temp_directory_path() / ("zor-prompt-keys-" + std::to_string(::getpid()) + ".txt")).string();
    EXPECT_EXIT(PromptKeysChild(out), ::testing::ExitedWithCode(0), "");
    std::map<std::pair<std::string, std::string>, std::string> keys;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
        f.resize(4);
        EXPECT_FALSE(f[0].empty()) << f[2] << " " << f[3] << ": the prompt \"" << f[1] << "\" has no table";
        keys.emplace(std::make_pair(f[0], f[1]), f[2] + " " + f[3]);
    }
    std::filesystem::remove(out);
    // The words a prompt adds for more picks, and the message box titles.
    for (const char* key :
         {"SelectObjects", "AddSelection", "QuitSelection", "InformationMessage", "WarningMessage", "ErrorMessage"}) {
        keys.emplace(std::make_pair(std::string("ZorFeatureNLS"), std::string(key)), "every prompt and box");
    }
    // Prompts the code gives an input on the way, with their table.
    static const std::regex given(R"re(SetPromptTable\("([^"]+)"\);\s*[A-Za-z_]+->SetPrompt\(HevKrWString\(u"([^"]+)"\)\))re");
    for (const Source& s : Sources()) {
        if (s.code.find("SetPromptTable(\"") == std::string::npos) continue;
        for (auto it = std::sregex_iterator(s.code.begin(), s.code.end(), given); it != std::sregex_iterator(); ++it) {
            keys.emplace(std::make_pair((*it)[1].str(), (*it)[2].str()), s.path.lexically_relative(Root()).string());
        }
    }
    EXPECT_GT(keys.size(), 100u);
    const std::string missing = Missing(keys);
    EXPECT_TRUE(missing.empty()) << missing;
}

TEST(MessageKeys, EveryMessageKeyTheCodePostsHasItsTextInBothLanguages)
{
    const std::vector<Source>& sources = Sources();
    static const std::regex post(R"re(\b(PostErrorMessage|PostErrorMessageWithArguments|HevKrMakeRef<HevKrErrorMessage>|new\s+HevKrErrorMessage)\s*\()re");
    std::map<std::pair<std::string, std::string>, std::string> keys;
    std::string unresolved;
    int calls = 0;
    for (const Source& s : sources) {
        if (s.path.filename() == "HevKrErrorMessage.cpp" || s.path.filename() == "HevKrErrorMessage.h") continue;
        if (s.code.find("ErrorMessage") == std::string::npos) continue;
        for (auto it = std::sregex_iterator(s.code.begin(), s.code.end(), post); it != std::sregex_iterator(); ++it) {
            const size_t open = static_cast<size_t>(it->position(0) + it->length(0)) - 1;
            size_t end = open;
            const std::vector<std::string> args = Arguments(s.code, open, end);
            const std::string line =
                s.path.lexically_relative(Root()).string() + ":" +
                std::to_string(std::count(s.code.begin(), s.code.begin() + static_cast<long>(open), '\n') + 1);
            if (args.size() < 3) continue;  // a message of its own text
            ++calls;
            std::string group;
            const std::vector<std::string> groupLiterals = Literals(args[1]);
            if (groupLiterals.size() == 1) {
                group = groupLiterals[0];
            } else if (!Constant(sources, s, Trim(args[1]), group)) {
                unresolved += line + ": the group " + Trim(args[1]) + "\n";
                continue;
            }
            std::vector<std::string> named = Literals(args[0]);
            std::string value;
            if (named.empty() && Constant(sources, s, Trim(args[0]), value)) named.push_back(value);
            if (named.empty()) named = ComputedKeys(sources, s, open, args[0]);
            int found = 0;
            for (const std::string& key : named) {
                // A group named beside the keys is no key.
                if (!LooksLikeKey(key) || std::filesystem::exists(MessageFile("english", key))) continue;
                keys.emplace(std::make_pair(group, key), line);
                ++found;
            }
            if (found == 0) unresolved += line + ": the key " + Trim(args[0]) + "\n";
        }
    }
    EXPECT_GT(calls, 120);
    EXPECT_TRUE(unresolved.empty()) << "keys or groups not found in the sources:\n" << unresolved;
    const std::string missing = Missing(keys);
    EXPECT_TRUE(missing.empty()) << missing;
}

// Fuzz target: parameter settings texts. Any bytes read as a key-value file;
// every text is tried as each kind of stored value, and a text a value takes
// is written back as a text that reads to the same value. The same bytes are
// then imported as an options file into a list of export-marked values of
// every kind: a refused file changes nothing, and what a file gave exports
// to a file that imports to the same values.
//
// Built with ZH_SETTINGS_SEEDS, the same source is a program that writes the
// seed corpus (settings texts from the writer) into the folder given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "model/document/HevKrMessageFile.h"

namespace {

[[maybe_unused]] void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

[[maybe_unused]] const int kKinds[] = {HevKrParKindBool,    HevKrParKindInt,     HevKrParKindDouble,     HevKrParKindWString,
                      HevKrParKindInts,    HevKrParKindDoubles, HevKrParKindStdStrings, HevKrParKindString};

HevKrRefPtr<HevKrParValue> Make(int kind) {
    return HevKrMakeRef<HevKrParValue>(HevKrWString(u"V"), kind);
}

// One export-marked value of each kind, named "V0", "V1", ...
HevKrRefPtr<HevKrParList> MarkedList() {
    HevKrRefPtr<HevKrParList> list = HevKrMakeRef<HevKrParList>(HevKrWString(u"Options"));
    int n = 0;
    for (int kind : kKinds) {
        const std::string name = "V" + std::to_string(n++);
        HevKrRefPtr<HevKrParUIValue> value =
            HevKrMakeRef<HevKrParUIValue>(HevKrWString(std::u16string(name.begin(), name.end()).c_str()), kind);
        value->SetDisplayHint(4);
        list->AddParameter(value);
    }
    return list;
}

std::string Texts(HevKrParList& list) {
    std::string out;
    for (int i = 0; i < list.GetChildCount(); ++i) {
        std::string text;
        if (auto* value = dynamic_cast<HevKrParValue*>(list.GetChildAt(i))) {
            HevKrParSettingsImpl::FormatValue(*value, text);
        }
        out += text + "\n";
    }
    return out;
}

[[maybe_unused]] void CheckImport(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = fs::temp_directory_path() / ("fuzz_options_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "in.orvane";
    const fs::path again = dir / "out.orvane";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    HevKrRefPtr<HevKrParList> list = MarkedList();
    const std::string before = Texts(*list);
    HevKrParSettingsImpl settings(list);
    settings.SetPath(file);
    if (!settings.ReadFlagged()) {
        Require(Texts(*list) == before, "a refused options file changed a value");
        return;
    }
    settings.SetPath(again);
    Require(settings.WriteFlagged(), "the imported options cannot be exported");
    HevKrRefPtr<HevKrParList> back = MarkedList();
    HevKrParSettingsImpl reader(back);
    reader.SetPath(again);
    Require(reader.ReadFlagged(), "an exported options file is refused");
    Require(Texts(*back) == Texts(*list), "an exported options file imports to other values");
}

}  // namespace

#ifndef ZH_SETTINGS_SEEDS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const HevKrNlsTable table = ParseNlsText(std::string(reinterpret_cast<const char*>(data), size));
    int tried = 0;
    for (const auto& entry : table) {
        if (++tried > 32) {
            break;
        }
        const std::string text = ToUtf8StdString(entry.second);
        for (int kind : kKinds) {
            HevKrRefPtr<HevKrParValue> value = Make(kind);
            std::string why;
            if (!HevKrParSettingsImpl::ParseValue(*value, text, why)) {
                continue;
            }
            std::string written;
            Require(HevKrParSettingsImpl::FormatValue(*value, written), "a stored kind has no text");
            HevKrRefPtr<HevKrParValue> back = Make(kind);
            Require(HevKrParSettingsImpl::ParseValue(*back, written, why), "a written text is refused");
            std::string again;
            HevKrParSettingsImpl::FormatValue(*back, again);
            Require(again == written, "a written text reads to another value");
            // The escaped form, as a file's line: it stays one line that
            // reads back as the text, whatever the value holds.
            std::string escaped;
            Require(HevKrParSettingsImpl::FormatValue(*value, escaped, true), "a stored kind has no escaped text");
            Require(escaped.find_first_of("\r\n") == std::string::npos, "an escaped text holds a line break");
            const HevKrNlsTable line = ParseNlsText("V=\"" + escaped + "\"\r\nW=\"1\"\r\n");
            Require(line.size() == 2 && line.count("V") == 1 && ToUtf8StdString(line.at("V")) == escaped,
                    "an escaped line reads as other lines");
            HevKrRefPtr<HevKrParValue> unescaped = Make(kind);
            Require(HevKrParSettingsImpl::ParseValue(*unescaped, escaped, why, true), "an escaped text is refused");
            std::string plain;
            HevKrParSettingsImpl::FormatValue(*unescaped, plain);
            Require(plain == written, "an escaped text reads to another value");
        }
    }
    CheckImport(data, size);
    return 0;
}

#else

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::string text;
    auto add = [&](const char* name, const HevKrRefPtr<HevKrParValue>& value) {
        std::string t;
        if (HevKrParSettingsImpl::FormatValue(*value, t)) {
            text += std::string(name) + "=\"" + t + "\"\r\n";
        }
    };
    auto b = Make(HevKrParKindBool);
    b->SetBool(true);
    add("Flag", b);
    auto i = Make(HevKrParKindInt);
    i->SetInt(-42);
    add("Count", i);
    auto d = Make(HevKrParKindDouble);
    d->SetDouble(0.1234567891);
    add("Radius", d);
    auto w = Make(HevKrParKindWString);
    w->SetWString(HevKrWString(u"Gr\u00fc\u00dfe"));
    add("Name", w);
    auto is = Make(HevKrParKindInts);
    is->SetInts(std::vector<std::int32_t>{3, -1, 7});
    add("Counts", is);
    auto ds = Make(HevKrParKindDoubles);
    ds->SetDoubles(std::vector<double>{5.25, 1e-9});
    add("Point", ds);
    auto ss = Make(HevKrParKindStdStrings);
    ss->SetStdStrings(std::vector<std::string>{"a", "b\"c", "d\\"});
    add("Names", ss);
    std::ofstream plain(std::string(argv[1]) + "/seed-0", std::ios::binary);
    plain << text;
    // A file of escaped texts: line breaks in strings and elements.
    text = std::string(HevKrParSettingsImpl::kEscapesKey) + "=\"" + HevKrParSettingsImpl::kEscapesText + "\"\r\n";
    auto addEscaped = [&](const char* name, const HevKrRefPtr<HevKrParValue>& value) {
        std::string t;
        if (HevKrParSettingsImpl::FormatValue(*value, t, true)) {
            text += std::string(name) + "=\"" + t + "\"\r\n";
        }
    };
    w->SetWString(HevKrWString(u"two\nlines \"quoted\" \\"));
    addEscaped("Name", w);
    ss->SetStdStrings(std::vector<std::string>{"a\nRadius=\"99\"", "b\r\n"});
    addEscaped("Names", ss);
    addEscaped("Radius", d);
    std::ofstream out(std::string(argv[1]) + "/seed-1", std::ios::binary);
    out << text;
    return 0;
}

#endif

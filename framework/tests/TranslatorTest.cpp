/*
 * Checks how TranslateText passes a text to the installed translator and what it returns when
 * there is none. SetTranslator holds one translator for the whole process, so a test that installs
 * one must remove it again. A recording double answers with the source in brackets, which lets the
 * output itself show whether it was asked.
 */
#include "framework/HevKrTranslator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stands in for the Qt translator: records what it is asked and answers
// with a marked text.
class TranslatorDouble : public HevKrTranslator {
public:
    void Translate(HevKrString& out, const char* context, const char* source, const char* disambiguation,
                   int count) override {
        ++calls;
        lastContext = context;
        // A std::string must not be built from a null pointer, so null is recorded as a marker
        // that also differs from an empty text.
        lastSource = source ? source : "<null>";
        lastDisambiguation = disambiguation ? disambiguation : "<null>";
        lastCount = count;
        out = HevKrString("[") + HevKrString(source) + "]";
    }
    int calls = 0;
    std::string lastContext;
    std::string lastSource;
    std::string lastDisambiguation;
    int lastCount = 0;
};

// Installs a translator for one test and always uninstalls it.
class Installed {
public:
    // The guard does not own the translator. Declare it after the double, so that it is destroyed
    // first and no pointer to a dead object stays installed.
    explicit Installed(HevKrTranslator* t) { SetTranslator(t); }
    ~Installed() { SetTranslator(nullptr); }
};

class ToggleUiCommand : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS_NAMED(ToggleUiCommand, HevKrBaseUnknown, "RhinoToggle::ToggleUiCommand")
};

std::string TranslatorText(const HevKrString& s) {
    // Taking the length from the string compares all its bytes, even past an embedded null.
    return std::string(s.GetData(), static_cast<std::size_t>(s.GetLength()));
}

}  // namespace

TEST(Translator, WithoutTranslatorTextsComeBackUnchanged) {
    SetTranslator(nullptr);
    struct Case {
        const char* source;
        const char* expected;
    };
    // A null source counts as an empty text. The UTF-8 literals are split because a hex escape
    // takes in all hex digits that follow, and the "b" of "bergang" is one.
    for (const Case& c : {Case{"Edit Object", "Edit Object"}, Case{"Repeat ", "Repeat "},
                          Case{"\xC3\x9C" "bergang \xE2\x86\x92 Fl\xC3\xA4" "che", "\xC3\x9C" "bergang \xE2\x86\x92 Fl\xC3\xA4" "che"},
                          Case{"", ""}, Case{nullptr, ""}}) {
        // The old content makes the empty and null cases meaningful: the call has to clear it, not
        // leave it alone.
        HevKrString out("previous text");
        HevKrString& result = TranslateText(out, HevKrTranslationContexts::ZorContextMenu, c.source);
        EXPECT_EQ(&result, &out);
        EXPECT_EQ(TranslatorText(out), c.expected);
    }
}

TEST(Translator, InstalledTranslatorGetsContextAndArguments) {
    TranslatorDouble translator;
    Installed guard(&translator);
    HevKrString out;
    // The two arguments left out here reach the translator as a null disambiguation and a count of
    // -1.
    TranslateText(out, HevKrTranslationContexts::ZorContextMenu, "Update Feature");
    EXPECT_EQ(TranslatorText(out), "[Update Feature]");
    EXPECT_EQ(translator.lastContext, "ZorContextMenu");
    EXPECT_EQ(translator.lastSource, "Update Feature");
    EXPECT_EQ(translator.lastDisambiguation, "<null>");
    EXPECT_EQ(translator.lastCount, -1);
    TranslateText(out, HevKrTranslationContexts::UiDlgEnumTranslator, "Curves", "category", 2);
    EXPECT_EQ(translator.lastContext, "UiDlgEnumTranslator");
    EXPECT_EQ(translator.lastDisambiguation, "category");
    EXPECT_EQ(translator.lastCount, 2);
}

TEST(Translator, ContextIsTheDescriptorName) {
    TranslatorDouble translator;
    Installed guard(&translator);
    HevKrString out;
    struct Case {
        const HevKrTypeDescriptor* context;
        const char* name;
    };
    // The name comes from the descriptor, whether a class declares it or it is a context constant,
    // and it may contain a "::" qualifier.
    for (const Case& c : {Case{&ToggleUiCommand::StaticTypeDescriptor(), "RhinoToggle::ToggleUiCommand"},
                          Case{&HevKrTranslationContexts::ZorTranslateCommand, "ZorTranslateCommand"},
                          Case{&HevKrTranslationContexts::ViewDockbarTranslations, "ViewDockbarTranslations"},
                          Case{&HevKrBaseUnknown::StaticTypeDescriptor(), "HevKrBaseUnknown"}}) {
        TranslateText(out, *c.context, "Display Options");
        EXPECT_EQ(translator.lastContext, c.name);
    }
    // A descriptor over part of a longer text hands over just its characters.
    const HevKrTypeDescriptor partial = HevKrMakeTypeDescriptor("ZorContextMenuExtra", 14);
    // The translator receives a plain character pointer without a length. Passing the descriptor's
    // own pointer on would give "ZorContextMenuExtra", so the first 14 characters have to be cut
    // out.
    TranslateText(out, partial, "Edit Base Object");
    EXPECT_EQ(translator.lastContext, "ZorContextMenu");
}

TEST(Translator, UninstallingRestoresUnchangedTexts) {
    TranslatorDouble translator;
    HevKrString out;
    {
        Installed guard(&translator);
        TranslateText(out, HevKrTranslationContexts::ZorTranslateCommand, "Select a curve to edit");
        EXPECT_EQ(TranslatorText(out), "[Select a curve to edit]");
    }
    TranslateText(out, HevKrTranslationContexts::ZorTranslateCommand, "Select a curve to edit");
    EXPECT_EQ(TranslatorText(out), "Select a curve to edit");
    // The double is still alive here, so a count of 1 shows that the second call did not reach it.
    EXPECT_EQ(translator.calls, 1);
}

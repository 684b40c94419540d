#include "framework/HevKrTranslator.h"

#include <string>

namespace {
HevKrTranslator* g_translator = nullptr;
}

void SetTranslator(HevKrTranslator* translator) {
    g_translator = translator;
}

HevKrString& TranslateText(HevKrString& out, const HevKrTypeDescriptor& context, const char* source,
                           const char* disambiguation, int count) {
    if (g_translator != nullptr) {
        // The descriptor's name is a counted text; hand the translator a
        // zero-terminated copy of exactly that many characters.
        const std::string contextName = context.name != nullptr
                                            ? std::string(context.name, static_cast<std::size_t>(context.length))
                                            : std::string();
        g_translator->Translate(out, contextName.c_str(), source, disambiguation, count);
    } else {
        HevKrString copy(source);
        out.Swap(copy);
    }
    return out;
}

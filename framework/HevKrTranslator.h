// The one hook through which every user-visible text passes before it is
// shown. The framework has no translation data: the UI layer installs a
// translator at start-up; without one, texts come back unchanged.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

class HevKrTranslator {
public:
    virtual ~HevKrTranslator() = default;
    // Fills out with the translation of source in the context. The
    // disambiguation may be null; count is -1 for a text without plural form.
    virtual void Translate(HevKrString& out, const char* context, const char* source, const char* disambiguation,
                           int count) = 0;
};

// Installs the translator (not owned); null uninstalls.
void SetTranslator(HevKrTranslator* translator);

// The translation of source under the context's class name, through the
// installed translator; without one, a copy of source (empty for null).
// Returns out.
HevKrString& TranslateText(HevKrString& out, const HevKrTypeDescriptor& context, const char* source,
                           const char* disambiguation = nullptr, int count = -1);

// Contexts that are not the name of a class.
namespace HevKrTranslationContexts {
// Prompts of the host commands.
inline constexpr HevKrTypeDescriptor ZorTranslateCommand =
    HevKrMakeTypeDescriptor("ZorTranslateCommand", sizeof("ZorTranslateCommand") - 1);
// Entries of the host context menus.
inline constexpr HevKrTypeDescriptor ZorContextMenu =
    HevKrMakeTypeDescriptor("ZorContextMenu", sizeof("ZorContextMenu") - 1);
// View options of the dock bar.
inline constexpr HevKrTypeDescriptor ViewDockbarTranslations =
    HevKrMakeTypeDescriptor("ViewDockbarTranslations", sizeof("ViewDockbarTranslations") - 1);
// Names of enumerated values, such as the command categories.
inline constexpr HevKrTypeDescriptor UiDlgEnumTranslator =
    HevKrMakeTypeDescriptor("UiDlgEnumTranslator", sizeof("UiDlgEnumTranslator") - 1);
}  // namespace HevKrTranslationContexts

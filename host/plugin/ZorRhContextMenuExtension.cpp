/*
 * Adds the plug-in's entries to the host's viewport right-click menu and carries out the one the
 * user picks. The host first has AddContextMenuItems build the items, which records their ids and
 * the cursor position in members; OnContextMenuItemSelected then compares the chosen id with those
 * members, so the two calls belong together and in that order. Work on features goes to the
 * feature manager, repeating goes to the command starter, and picking goes through a function that
 * SetPicker installs for the whole process. Two switch values, watched from construction to
 * destruction, decide whether the extension is enabled.
 */
#include "host/plugin/ZorRhContextMenuExtension.h"

#include <string>
#include <utility>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrTranslator.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUiController.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/win/win_api.h"

namespace {

// One picker shared by all instances. Until SetPicker runs it is an empty std::function, which
// tests false; calling it in that state would throw, so test it first.
ZorRhContextMenuExtension::Picker& ThePicker() {
    static ZorRhContextMenuExtension::Picker picker;
    return picker;
}

// The item texts, translated once per process.
struct ItemTexts {
    std::u16string repeat, editObject, editBaseObject, updateFeature;
};

std::u16string Translate(const char* text) {
    HevKrString translated;
    TranslateText(translated, HevKrTranslationContexts::ZorContextMenu, text);
    return Utf8ToStdWString(translated);
}

const ItemTexts& Texts() {
    // The initialisers fill ItemTexts by position, so their order must match its fields. They run
    // when the first menu is built, so the translator has to be in place by then, and a later
    // change of language does not reach these texts.
    static const ItemTexts texts{Translate("Repeat "), Translate("Edit Object"), Translate("Edit Base Object"),
                                 Translate("Update Feature")};
    return texts;
}

bool IsViewportContext(const ON_UUID& context) {
    return context == CRhinoContextMenuExtension::UUIDViewport ||
           context == CRhinoContextMenuExtension::UUIDViewportOnObject;
}

// The feature definition that built the object of the context's document;
// null when the object is gone or no feature built it.
HevKrFeatureDefinition* FeatureOf(const CRhinoContextMenuContext& context, const ON_UUID& id) {
    // Looked up by id each time rather than kept, because an object can be deleted between
    // building the menu and choosing an item.
    const CRhinoObject* object = CRhinoObject::FromId(context.m_rhino_doc_sn, id);
    if (object == nullptr) {
        return nullptr;
    }
    const HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(object);
    return info ? HevKrFeatureManager::Instance().FindFeature(info.Get()) : nullptr;
}

}  // namespace

ZorRhContextMenuExtension::ZorRhContextMenuExtension(CRhinoPlugIn& plugIn)
    : CRhinoContextMenuExtension(plugIn, nullptr, false) {
    m_uiIsRunning = HevKrUiController::GetInstance().GetValue(HevKrWString(u"OrvaneUiIsRunning"));
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        m_option = options->GetOption(HevKrWString(u"CadSystemUiEnableContextMenuExtention"));
    }
    // The subscriptions below report only later changes, so the rule is applied once here for the
    // values as they stand.
    ApplyEnableRule();
    // The two values have different types, so both are cast to their common base to share one
    // loop. Either may be null, and a null one is not subscribed to.
    for (HevKrEventSubscriber* value : {static_cast<HevKrEventSubscriber*>(m_uiIsRunning.Get()),
                                        static_cast<HevKrEventSubscriber*>(m_option.Get())}) {
        if (value != nullptr) {
            Subscribe(value, HevKrEventParUIValue::ValueChanged(), &ZorRhContextMenuExtension::OnSwitchChanged, 0);
        }
    }
}

ZorRhContextMenuExtension::~ZorRhContextMenuExtension() { UnsubscribeAll(); }

void ZorRhContextMenuExtension::SetPicker(Picker picker) { ThePicker() = std::move(picker); }

// A missing value counts as off: without global options the UI switch alone decides.
void ZorRhContextMenuExtension::ApplyEnableRule() {
    const bool running = m_uiIsRunning && m_uiIsRunning->GetBool();
    Enable(running || (m_option && m_option->GetBool()));
}

// Which value changed does not matter, since the rule reads both again.
void ZorRhContextMenuExtension::OnSwitchChanged(HevKrEventParUIValue::ValueChanged&, HevKrEventSender&, int) {
    ApplyEnableRule();
}

bool ZorRhContextMenuExtension::IsContextMenuSupported(const ON_UUID& context) const {
    return IsViewportContext(context);
}

bool ZorRhContextMenuExtension::AddContextMenuItems(const CRhinoContextMenuContext& context, CRhinoPopupMenu& menu) {
    // Cleared before anything can return, so that ids from the previous menu cannot match an item
    // of this one.
    m_editObjectItem = m_editBaseObjectItem = m_updateFeatureItem = m_repeatItem = -1;
    if (!IsViewportContext(context.m_context_uuid)) {
        return false;
    }
    const ItemTexts& texts = Texts();
    const HevKrWString label = HevKrCommandStarter::Instance().GetLastCommandLabel();
    // No label means there is nothing to repeat, and the item is left out. Otherwise the blank at
    // the end of "Repeat " separates the words: a label "Loft" gives "Repeat Loft".
    if (label.GetLength() > 0) {
        const std::u16string text = texts.repeat + std::u16string(label.GetData(), static_cast<std::size_t>(label.GetLength()));
        m_repeatItem = menu.AddItem(text.c_str());
    }
    if (context.m_context_uuid == UUIDViewportOnObject) {
        m_editObjectItem = menu.AddItem(texts.editObject.c_str());
        m_editBaseObjectItem = menu.AddItem(texts.editBaseObject.c_str());
        m_updateFeatureItem = menu.AddItem(texts.updateFeature.c_str());
        bool outOfDate = false;
        // Status 1 is what counts as out of date here, and one such feature is enough. With
        // statuses 0, 1, 0 the loop stops after the second object and the item stays enabled;
        // objects without a feature do not count.
        for (int i = 0; i < context.m_object_ids.Count() && !outOfDate; ++i) {
            const HevKrFeatureDefinition* definition = FeatureOf(context, context.m_object_ids[i]);
            outOfDate = definition != nullptr && definition->GetStatus() == 1;
        }
        if (!outOfDate) {
            menu.EnableItem(m_updateFeatureItem, false);
        }
    }
    ::GetCursorPos(&m_cursor);
    // The cursor was stored just above because the mouse will have moved onto the menu by the time
    // an item is chosen, and "Edit Base Object" needs the point of the right click.
    return true;
}

void ZorRhContextMenuExtension::OnContextMenuItemSelected(const CRhinoContextMenuContext& context, int item_id) {
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    if (item_id == m_editObjectItem) {
        if (context.Document() == nullptr || context.m_object_ids.Count() == 0) {
            return;
        }
        // Only the first object of the selection is edited, even when several are selected.
        const CRhinoObject* object = CRhinoObject::FromId(context.m_rhino_doc_sn, context.m_object_ids[0]);
        if (object == nullptr) {
            return;
        }
        manager.SetObjectToEdit(HevKrFeatureInfo::FromObject(object));
        // The object is handed over before the request, so that it is already set when the manager
        // acts on idle; the edit does not start inside this menu callback.
        manager.RequestIdleAction(2);
    } else if (item_id == m_updateFeatureItem) {
        if (context.Document() == nullptr) {
            return;
        }
        // Goes over the whole selection, and skips objects that no feature built.
        for (int i = 0; i < context.m_object_ids.Count(); ++i) {
            if (HevKrFeatureDefinition* definition = FeatureOf(context, context.m_object_ids[i])) {
                manager.UpdateFeature(definition);
            }
        }
    } else if (item_id == m_editBaseObjectItem) {
        HevKrRefPtr<HevKrFeatureInfo> picked;
        Krx3DPoint point;
        Krx3DLine line;
        // Three things must hold: a picker is installed, it reports a hit, and it has filled in
        // the reference. Otherwise the choice does nothing.
        if (ThePicker() && ThePicker()(m_cursor, picked, point, line) && picked) {
            manager.EditPickedObject(picked, point, line);
        }
    } else if (item_id == m_repeatItem) {
        HevKrCommandStarter::Instance().RestartLast();
    }
}

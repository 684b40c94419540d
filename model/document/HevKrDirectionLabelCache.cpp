/*
 * Draws the parameter-direction labels from entries that are built on demand and then kept. The
 * three free functions each fix a prefix and go through Draw, which takes the entry from Get,
 * draws its text with the entry's own cache handle and answers the measured width. Get is the one
 * function that adds entries; Find and GetSize only look at what earlier draws have left.
 */
#include "model/document/HevKrDirectionLabelCache.h"

#include <memory>
#include <unordered_map>

#include "model/document/HevKrDisplayServices.h"
#include "platform/host/display/opennurbs_textcontent.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"

// The handle is kept beside the text it is drawn with, so that repeated draws of one number pass
// the same handle again.
struct HevKrDirectionLabelCache::Entry {
    ON_TextContent text;
    HevKrWString label;
    CRhinoCacheHandle cache;
};

namespace {

// Label height in screen pixels.
constexpr int kLabelHeight = 10;
// Horizontal alignment centred, vertical alignment middle.
constexpr int kCentred = 1;
constexpr int kMiddle = 3;

using Cache = std::unordered_map<int, std::unique_ptr<HevKrDirectionLabelCache::Entry>>;

// A value other than U or V falls to the third cache, in step with the default branch of
// PrefixText, so text and cache cannot disagree.
Cache& CacheOf(HevKrDirectionLabelCache::Prefix prefix) {
    static Cache caches[3];
    return caches[prefix == HevKrDirectionLabelCache::U ? 0 : (prefix == HevKrDirectionLabelCache::V ? 1 : 2)];
}

const char16_t* PrefixText(HevKrDirectionLabelCache::Prefix prefix) {
    switch (prefix) {
    case HevKrDirectionLabelCache::U:
        return u"U";
    case HevKrDirectionLabelCache::V:
        return u"V";
    default:
        return u"/";
    }
}

}  // namespace

// Looks up with find, not with the index operator, so that asking for a missing number does not
// add an empty slot.
const HevKrDirectionLabelCache::Entry* HevKrDirectionLabelCache::Find(Prefix prefix, int number) {
    const Cache& cache = CacheOf(prefix);
    const auto it = cache.find(number);
    return it == cache.end() ? nullptr : it->second.get();
}

int HevKrDirectionLabelCache::GetSize(Prefix prefix) { return static_cast<int>(CacheOf(prefix).size()); }

const ON_TextContent& HevKrDirectionLabelCache::GetText(const Entry& entry) { return entry.text; }
const HevKrWString& HevKrDirectionLabelCache::GetLabel(const Entry& entry) { return entry.label; }
const CRhinoCacheHandle& HevKrDirectionLabelCache::GetCacheHandle(const Entry& entry) { return entry.cache; }

// The prefix and number form the text: U with 4 gives "U4", Slash with 12 gives "/12". The
// returned reference stays valid when the map grows, because the entry is held by pointer and no
// code here erases it.
const HevKrDirectionLabelCache::Entry& HevKrDirectionLabelCache::Get(Prefix prefix, int number) {
    Cache& cache = CacheOf(prefix);
    std::unique_ptr<Entry>& slot = cache[number];
    if (!slot) {
        auto entry = std::make_unique<Entry>();
        entry->label = HevKrWString(PrefixText(prefix)) + IntToWString(number).GetData();
        // A named copy, so that the pointer handed to Create stays valid during the call.
        const std::u16string text = entry->label.ToStdWString();
        entry->text.Create(text.c_str(), ON_TextContent::annotation_text, nullptr);
        entry->text.SetAlignment(kCentred, kMiddle);
        slot = std::move(entry);
    }
    return *slot;
}

double HevKrDirectionLabelCache::Draw(Prefix prefix, CRhinoDisplayPipeline& pipeline, int number,
                                      const ON_3dPoint& anchor, const ON_Color& color, double offset) {
    const Entry& entry = Get(prefix, number);
    DrawScreenText(pipeline, entry.text, color, kLabelHeight, anchor, offset, &entry.cache);
    // The width is measured on the text alone, so colour, anchor and offset do not affect it. At
    // 10 pixels per text unit a width of 1.5 covers 15 pixels on screen.
    double width = 0.0;
    entry.text.Get2dSize(&width, nullptr);
    return width;
}

double DrawLabelU(CRhinoDisplayPipeline& pipeline, int number, const ON_3dPoint& anchor, const ON_Color& color,
                  double offset) {
    return HevKrDirectionLabelCache::Draw(HevKrDirectionLabelCache::U, pipeline, number, anchor, color, offset);
}

double DrawLabelV(CRhinoDisplayPipeline& pipeline, int number, const ON_3dPoint& anchor, const ON_Color& color,
                  double offset) {
    return HevKrDirectionLabelCache::Draw(HevKrDirectionLabelCache::V, pipeline, number, anchor, color, offset);
}

double DrawLabelSlash(CRhinoDisplayPipeline& pipeline, int number, const ON_3dPoint& anchor, const ON_Color& color,
                      double offset) {
    return HevKrDirectionLabelCache::Draw(HevKrDirectionLabelCache::Slash, pipeline, number, anchor, color, offset);
}

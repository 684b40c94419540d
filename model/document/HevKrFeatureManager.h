// The feature tree of the open document and its update.
//
// The manager owns the ordered list of feature definitions (the order in
// which they were added, which is also the order updates visit them). The
// tree is not stored as links: the parents of a definition are the
// definitions whose results its inputs reference (FindFeature), its children
// the definitions that use its result as input (UsesInput).
//
// Updates rebuild the definitions that need it pass after pass, parents
// before children, handing the result changes of each rebuild to the others.
// Every walk of the tree guards against input patterns that feed themselves:
// definitions on a cycle are never rebuilt, recursive walks visit each
// definition once, and the pass loops stop when a pass rebuilds nothing and
// after at most one pass per definition.
//
// So that an update grows with the work it does and not with the square of
// the tree, a pass looks only at the definitions none of whose parents
// waits, readiness answers are kept between passes, and the walk that marks
// descendants stops below definitions it already marked; all of this is
// dropped when the relations change shape, and trees with cycles take the
// plain walks.
//
// Change events that arrive while an update runs are kept and handled when
// the update has ended, so that deletions made meanwhile are not missed.
//
// The manager listens to the document event watcher (close, command, change,
// attribute, end-of-transaction events; idle events on demand) and publishes
// its own events to its subscribers. User-interface thread only.
#pragma once

#include "framework/HevKrEvent.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrListLease.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrDocumentEvents.h"
#include "platform/host/base/opennurbs_component_index.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class HevKrFeatureCreator;
class HevKrFeatureDefinition;
class HevKrFeatureInfo;
class HevKrIdleEvent;
class HevKrLayer;
class HevKrParBase;
class Krx3DLine;
class Krx3DPoint;

// Kind 1 a definition was added, 2 removed, 4 its status changed.
class HevKrFeatureManagerEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrFeatureManagerEvent, HevKrEvent)
    HevKrFeatureManagerEvent() = default;
    HevKrFeatureManagerEvent(std::int32_t kindValue, HevKrFeatureDefinition* definitionValue);
    ~HevKrFeatureManagerEvent() override;

    std::int32_t kind = 0;
    HevKrRefPtr<HevKrFeatureDefinition> definition;
};

// An edit is requested; the subscriber that starts an edit command sets
// result to 1. No definition for a freeform edit of the selection.
class HevKrFeatureEditEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrFeatureEditEvent, HevKrEvent)
    HevKrFeatureEditEvent() = default;
    explicit HevKrFeatureEditEvent(HevKrFeatureDefinition* definitionValue);
    ~HevKrFeatureEditEvent() override;

    std::int32_t result = 0;
    HevKrRefPtr<HevKrFeatureDefinition> definition;
    // When the edit made an undo step of its own (its hidden result shown),
    // the document's newest step before it: the edit's command joins the
    // showing into its own step.
    bool madeUndoStep = false;
    unsigned int undoMark = 0;
};

// The objects an undo or redo changed, for the command starter to check.
class HevKrObjectsCheckEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrObjectsCheckEvent, HevKrEvent)
    HevKrObjectsCheckEvent() = default;
    ~HevKrObjectsCheckEvent() override = default;

    std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects;
};

// The host-side feature factory: no members, no behaviour.
class HevKrFeatureFactoryImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrFeatureFactoryImpl, HevKrBaseUnknown)
};

class HevKrFeatureManager : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrFeatureManager, HevKrEventSubscriber)

    using DefinitionRef = HevKrRefPtr<HevKrFeatureDefinition>;
    using DefinitionList = std::vector<DefinitionRef>;
    using InfoList = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;

    // Built on first use; subscribes to the document event watcher.
    static HevKrFeatureManager& Instance();

    HevKrFeatureManager();
    ~HevKrFeatureManager() override;
    HevKrFeatureManager(const HevKrFeatureManager&) = delete;
    HevKrFeatureManager& operator=(const HevKrFeatureManager&) = delete;

    // (Re)subscribes to the document event watcher's events; the watcher
    // drops its subscribers when it stops. Safe to call more than once.
    void SubscribeToWatcher();

    // ---- the tree

    void SetFeatureCreator(const HevKrRefPtr<HevKrFeatureCreator>& creator);
    const HevKrRefPtr<HevKrFeatureCreator>& GetFeatureCreator() const { return m_creator; }
    DefinitionRef CreateFeatureDefinition(const HevKrRefPtr<HevKrFeatureInfo>& result, const HevKrWString& name,
                                          const HevKrWString& typeName);
    bool AddFeature(HevKrFeatureDefinition* definition);
    bool RemoveFeature(HevKrFeatureDefinition* definition, bool rememberResult, bool undoOrRedo);
    bool RemoveFeatureWithInputs(HevKrFeatureDefinition* definition, bool deleteHiddenInputs);
    // Dissolves every feature; the hidden inputs are deleted and, with
    // explode, the results split into their faces. The caller's undo record
    // keeps the whole step undoable: the host's undo history is kept.
    bool RemoveAllFeatures(bool explodeResults);
    // Removes the features whose results lie on the layer or a sublayer,
    // children before parents, together with their results; every one of
    // them goes, however long the chains.
    bool RemoveLayerFeatures(const HevKrLayer* layer);
    void RestoreRemovedFeatures(const HevKrModificationList& records);
    const DefinitionList& GetDefinitions() const { return m_definitions; }
    int GetFeatureCount() const { return static_cast<int>(m_definitions.size()); }
    const std::deque<DefinitionRef>& GetRemovedDefinitions() const { return m_removed; }
    // The definitions found by identity or equal serial number.
    bool Contains(const HevKrFeatureDefinition* definition) const;

    // ---- queries

    // The first definition, in list order, whose result is the object.
    HevKrFeatureDefinition* FindFeature(const HevKrFeatureInfo* object) const;
    void CollectChildren(const HevKrFeatureInfo* object, DefinitionList& out) const;
    bool IsDescendantResult(const HevKrFeatureInfo* object, HevKrFeatureDefinition* definition) const;
    bool HasUpdateCycle(HevKrFeatureDefinition* definition) const;
    bool IsHiddenInput(const HevKrFeatureInfo* object) const;
    bool ReplaceInput(const HevKrRefPtr<HevKrFeatureInfo>& oldObject, const HevKrRefPtr<HevKrFeatureInfo>& newObject);

    // ---- edits

    bool EditFeature(HevKrFeatureDefinition* definition, bool allowMorph);
    bool EditObject(const HevKrRefPtr<HevKrFeatureInfo>& object);
    // The edit of the object under the cursor: descends from a picked result
    // through the hidden inputs under the pick point to the feature or plain
    // object the user pointed at. Shift on a join or trim edits it itself;
    // Control edits the reached feature by morphing its result.
    bool EditPickedObject(const HevKrRefPtr<HevKrFeatureInfo>& object, const Krx3DPoint& pickPoint,
                          const Krx3DLine& pickLine);
    // The input under a point of a feature's result, traced back through the
    // features that fed each other: at each step the face (or segment) of
    // the reference that the line meets nearest to the point names the hidden
    // input of the feature lying there; an input that is itself a feature's
    // result goes on with that feature, at most 50 steps. The reference comes
    // back as the last input found (unchanged when none); the answer is the
    // feature the trace stopped at, null when it ended at an input that no
    // feature made (or for a null definition or reference).
    HevKrFeatureDefinition* FindInputAt(HevKrFeatureDefinition* definition, HevKrRefPtr<HevKrFeatureInfo>& reference,
                                        const Krx3DPoint& point, const Krx3DLine& line) const;
    bool CanEditAsFreeform(const HevKrFeatureInfo* object) const;
    // Some selected object of the current document (hidden ones included)
    // can be edited as a freeform.
    bool CanStartFromSelection() const;
    bool HasShownObjects() const { return m_shownForFreeform && !m_shown.empty(); }
    bool HideShownObjects();
    bool HideFeatureResult(HevKrFeatureDefinition* definition);
    bool IsResultShown(HevKrFeatureDefinition* definition) const;
    bool IsolateFeature(HevKrFeatureDefinition* definition);
    HevKrWString MakeUniqueResultName(const HevKrWString& baseName) const;
    bool ClearObjectMarks(HevKrFeatureInfo* object, bool skip);
    HevKrWString GetCommandName(HevKrFeatureDefinition* definition) const;
    HevKrWString GetModelingCommandName() const;
    bool IsStoredType(const HevKrWString& typeName) const;
    const InfoList& GetShownObjects() const { return m_shown; }

    // ---- update

    void UpdateFeatures(bool full, int saveType);
    void UpdateFeature(HevKrFeatureDefinition* definition);
    bool UpdateLayer(const HevKrLayer* layer);
    void UpdateEditedFeature(HevKrFeatureDefinition* definition);
    bool HasPendingFeatures(int layerIndex) const;
    void MarkDescendants(HevKrFeatureDefinition* definition, int status);
    bool IsReadyForUpdate(HevKrFeatureDefinition* definition) const;
    int GetUpdateState(HevKrFeatureDefinition* definition) const;
    bool CollectReadyAncestors(HevKrFeatureDefinition* definition, DefinitionList& out) const;
    bool UpdateAncestors(HevKrFeatureDefinition* definition, HevKrChangeObjectsEvent& event);
    // Whether any definition followed a record (and was marked with what
    // depends on it).
    bool PropagateModifications(const HevKrModificationList& records);
    void UpdateJoins(HevKrChangeObjectsEvent& event);
    void UpdateModifiedJoins(const HevKrModificationList& records);
    bool ApplyDeletions(const HevKrModificationList& records, bool undoOrRedo);
    void CheckObjects(const HevKrModificationList& records, bool publish);
    void RequestIdleAction(int action);

    // ---- state

    int GetUpdateLevel() const { return m_updateLevel; }
    void SetUpdateLevel(int level) { m_updateLevel = level; }
    bool IsAutomaticUpdate() const { return m_automaticUpdate; }
    void SetAutomaticUpdate(bool on) { m_automaticUpdate = on; }
    bool IsDynamicUpdate() const { return m_dynamicUpdate; }
    void SetDynamicUpdate(bool on) { m_dynamicUpdate = on; }
    bool IsUpdating() const { return m_updating; }
    int GetCommandDepth() const { return m_commandDepth; }
    HevKrFeatureDefinition* GetCurrentDefinition() const { return m_current.Get(); }
    int GetIdleAction() const { return m_idleAction; }
    bool IsIdleRequestPending() const { return m_idleRequestPending; }
    void SetObjectToEdit(const HevKrRefPtr<HevKrFeatureInfo>& object) { m_objectToEdit = object; }
    // The number of passes the last UpdateFeatures ran.
    int GetLastPassCount() const { return m_lastPassCount; }
    // Whether the relations of the tree are kept between change events while
    // nothing they are derived from was edited (on by default; off, they
    // are made anew for every outermost operation).
    void SetKeepRelations(bool keep) { m_keepRelations = keep; }
    // How many times the relations were made since the process started.
    std::uint64_t GetRelationBuildCount() const { return m_relationBuilds; }
    // True unless the relations would be kept by the next operation while
    // they differ from relations made anew from the definitions.
    bool KeptRelationsHold() const;

    // Publishes a status change of a definition (kind 4).
    void PublishStatusChanged(HevKrFeatureDefinition* definition);
    // Keeps the update bookkeeping in step with a definition whose status
    // went from `before` to `after`, or whose creation mode changed; called by
    // the definition before it publishes the change.
    void NoteStatusChange(const HevKrFeatureDefinition* definition, int before, int after);
    void NoteModeChange(const HevKrFeatureDefinition* definition);

    // ---- handlers of the watcher's events (public for the event bus)

    void OnCloseDocument(HevKrCloseDocumentEvent& event, HevKrEventSender& sender, int code);
    void OnCommand(HevKrCommandEvent& event, HevKrEventSender& sender, int code);
    void OnEndTransaction(HevKrEndTransactionEvent& event, HevKrEventSender& sender, int code);
    void OnChangeObjects(HevKrChangeObjectsEvent& event, HevKrEventSender& sender, int code);
    void OnChangeAttribute(HevKrChangeAttributeEvent& event, HevKrEventSender& sender, int code);
    void OnIdle(HevKrIdleEvent& event, HevKrEventSender& sender, int code);

    // The relations of the tree, derived from the definitions' inputs and
    // results. Kept from one manager operation to the next while nothing
    // they are derived from was edited since (HevKrEditCounter: every write
    // of a walked reference, item, feature input, parameter list, operator
    // list, definition result or operator counts); brought up to date by the
    // manager's own rebuilds and hand-overs; made anew on demand otherwise
    // and after the list of definitions changes.
    struct ObjectKey {
        unsigned int serial = 0;
        int type = 0;
        int index = 0;
        bool operator==(const ObjectKey& other) const {
            return serial == other.serial && type == other.type && index == other.index;
        }
    };
    struct ObjectKeyHash {
        std::size_t operator()(const ObjectKey& key) const {
            return (static_cast<std::size_t>(key.serial) * 1000003u) ^ (static_cast<std::size_t>(key.type) << 20) ^
                   static_cast<std::size_t>(key.index);
        }
    };

    // The users of one object by list position, in increasing order. Most
    // objects have a few users (one in a chain, two where features take two
    // inputs), held in place without an allocation; more go to one sorted
    // array (a fan's root result is used by every feature). A user leaving
    // the array is marked gone where it stands and the array closes up once
    // the gone outnumber the held, so that a fan's users following a
    // replaced object one by one, in list order, cost a few steps each and
    // no allocation per user (a node per user made and freed, cold on a
    // large tree, otherwise).
    class UserSet {
    public:
        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::size_t;
            using difference_type = std::ptrdiff_t;
            using pointer = const std::size_t*;
            using reference = const std::size_t&;
            const_iterator(const std::size_t* at, const std::size_t* end) : m_at(at), m_end(end) { Skip(); }
            reference operator*() const { return *m_at; }
            const_iterator& operator++() {
                ++m_at;
                Skip();
                return *this;
            }
            bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
            bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

        private:
            void Skip() {
                while (m_at != m_end && (*m_at & kGone) != 0) {
                    ++m_at;
                }
            }
            const std::size_t* m_at;
            const std::size_t* m_end;
        };

        void insert(std::size_t user) {
            if (m_many.empty()) {
                std::size_t* end = m_inPlace + m_inPlaceCount;
                std::size_t* at = std::lower_bound(m_inPlace, end, user);
                if (at != end && *at == user) {
                    return;
                }
                if (m_inPlaceCount < kInPlace) {
                    std::copy_backward(at, end, end + 1);
                    *at = user;
                    ++m_inPlaceCount;
                    return;
                }
                m_many.reserve(2 * kInPlace);
                m_many.assign(m_inPlace, at);
                m_many.push_back(user);
                m_many.insert(m_many.end(), at, end);
                m_live = static_cast<std::size_t>(kInPlace) + 1;
                m_inPlaceCount = 0;
                return;
            }
            // The held values without their gone mark are strictly
            // increasing: a gone entry is taken back in place when the
            // order allows it, and the array is searched by value.
            const auto at = LowerBound(user);
            const auto end = m_many.end();
            if (at != end && (*at & ~kGone) == user) {
                if ((*at & kGone) != 0) {
                    *at = user;
                    ++m_live;
                }
                return;
            }
            ++m_live;
            if (at == end) {
                m_many.push_back(user);
            } else if ((*at & kGone) != 0) {
                *at = user;
            } else if (at != m_many.begin() && (*(at - 1) & kGone) != 0) {
                *(at - 1) = user;
            } else {
                m_many.insert(at, user);
            }
        }
        void erase(std::size_t user) {
            if (m_many.empty()) {
                std::size_t* end = m_inPlace + m_inPlaceCount;
                std::size_t* at = std::lower_bound(m_inPlace, end, user);
                if (at != end && *at == user) {
                    std::copy(at + 1, end, at);
                    --m_inPlaceCount;
                }
                return;
            }
            const auto at = LowerBound(user);
            if (at == m_many.end() || *at != user) {
                return;
            }
            *at |= kGone;
            --m_live;
            while (!m_many.empty() && (m_many.back() & kGone) != 0) {
                m_many.pop_back();
            }
            if (m_live == 0) {
                std::vector<std::size_t>().swap(m_many);
                return;
            }
            if (m_many.size() > 2 * m_live + 8) {
                m_many.erase(std::remove_if(m_many.begin(), m_many.end(),
                                            [](std::size_t value) { return (value & kGone) != 0; }),
                             m_many.end());
            }
        }
        bool empty() const { return m_many.empty() ? m_inPlaceCount == 0 : m_live == 0; }
        const_iterator begin() const {
            return m_many.empty() ? const_iterator(m_inPlace, m_inPlace + m_inPlaceCount)
                                  : const_iterator(m_many.data(), m_many.data() + m_many.size());
        }
        const_iterator end() const {
            const std::size_t* last =
                m_many.empty() ? m_inPlace + m_inPlaceCount : m_many.data() + m_many.size();
            return const_iterator(last, last);
        }

    private:
        static constexpr int kInPlace = 4;
        // Marks an entry of the array whose user left (list positions never
        // come near it).
        static constexpr std::size_t kGone = std::size_t(1) << (8 * sizeof(std::size_t) - 1);
        std::vector<std::size_t>::iterator LowerBound(std::size_t user) {
            return std::lower_bound(m_many.begin(), m_many.end(), user,
                                    [](std::size_t held, std::size_t value) { return (held & ~kGone) < value; });
        }
        std::size_t m_inPlace[kInPlace] = {0, 0, 0, 0};
        // The number held in place while the array is empty.
        int m_inPlaceCount = 0;
        // The users once more than fit in place, with the gone ones marked.
        std::vector<std::size_t> m_many;
        std::size_t m_live = 0;
    };
private:
    using Visited = std::unordered_set<const HevKrFeatureDefinition*>;
    // A table by object key. Keys of whole objects are held in pages of
    // consecutive serial numbers found through a directory indexed by
    // serial, a look-up reading the directory (small, warm) and one slot: a
    // hash table reads a bucket and then a node, two cache misses per
    // look-up on a large tree, and every feature updated asks several. The
    // pages hold the serials of a model's live objects however far apart the
    // oldest and the newest lie (a tree rebuilt many times keeps its
    // untouched inputs' low serials beside its results' high ones), and only
    // the pages holding some key are made. Other keys (components, serials
    // beyond the directory's reach) are hashed. `find` gives the entry or
    // null (`end()`).
    // A page whose last key goes, and every page when the table is cleared,
    // is kept for the next page needed: the serial numbers of a tree
    // rebuilt again and again move on by thousands per update, and a page
    // made afresh each time is a request of several kilobytes, on which the
    // allocator first sweeps every small block freed since its last sweep.
    template <typename V>
    class KeyTable {
    public:
        struct Entry {
            ObjectKey first;
            V second{};
            bool held = false;
        };
        using iterator = Entry*;
        using const_iterator = const Entry*;

        iterator end() const { return nullptr; }
        iterator find(const ObjectKey& key) {
            if (Whole(key)) {
                if (Entry* slot = Slot(key.serial)) {
                    if (slot->held) {
                        return slot;
                    }
                }
            }
            if (m_others.empty()) {
                return nullptr;
            }
            auto found = m_others.find(key);
            return found == m_others.end() ? nullptr : &found->second;
        }
        const_iterator find(const ObjectKey& key) const { return const_cast<KeyTable*>(this)->find(key); }
        std::size_t count(const ObjectKey& key) const { return find(key) != nullptr ? 1 : 0; }
        // The entry of the key, made with `value` when missing; true when made.
        std::pair<iterator, bool> try_emplace(const ObjectKey& key, const V& value) {
            if (iterator found = find(key)) {
                return {found, false};
            }
            Entry* entry = Whole(key) ? MakeSlot(key.serial) : nullptr;
            if (entry != nullptr) {
                ++m_pagedCount;
                ++m_pages[(key.serial >> kPageBits) - m_firstPage]->held;
            } else {
                entry = &m_others[key];
            }
            entry->first = key;
            entry->second = value;
            entry->held = true;
            return {entry, true};
        }
        std::pair<iterator, bool> emplace(const ObjectKey& key, const V& value) { return try_emplace(key, value); }
        V& operator[](const ObjectKey& key) { return try_emplace(key, V()).first->second; }
        void erase(iterator entry) {
            if (entry == nullptr) {
                return;
            }
            if (Whole(entry->first) && entry == Slot(entry->first.serial)) {
                const unsigned int serial = entry->first.serial;
                *entry = Entry();
                --m_pagedCount;
                std::unique_ptr<Page>& page = m_pages[(serial >> kPageBits) - m_firstPage];
                if (--page->held == 0) {
                    m_spare.push_back(std::move(page));
                }
            } else {
                const ObjectKey key = entry->first;
                m_others.erase(key);
            }
        }
        std::size_t erase(const ObjectKey& key) {
            iterator entry = find(key);
            erase(entry);
            return entry != nullptr ? 1 : 0;
        }
        std::size_t size() const { return m_pagedCount + m_others.size(); }
        bool empty() const { return size() == 0; }
        void clear() {
            for (std::unique_ptr<Page>& page : m_pages) {
                if (!page) {
                    continue;
                }
                for (Entry& entry : page->entries) {
                    if (entry.held) {
                        entry = Entry();
                    }
                }
                page->held = 0;
                m_spare.push_back(std::move(page));
            }
            m_pages.clear();
            m_firstPage = 0;
            m_pagedCount = 0;
            m_others.clear();
        }
        void reserve(std::size_t) {}
        // Calls f(entry) for every entry held.
        template <typename F>
        void ForEach(F f) const {
            if (m_pagedCount != 0) {
                for (const auto& page : m_pages) {
                    if (!page) {
                        continue;
                    }
                    for (const Entry& entry : page->entries) {
                        if (entry.held) {
                            f(entry);
                        }
                    }
                }
            }
            for (const auto& other : m_others) {
                f(other.second);
            }
        }

    private:
        static constexpr unsigned kPageBits = 6;
        static constexpr std::size_t kPageSize = std::size_t(1) << kPageBits;
        // The directory spans at most this many pages (16 million serial
        // numbers, 2 MB of directory at most): keys beyond are hashed.
        static constexpr std::size_t kMaxPages = std::size_t(1) << 18;
        struct Page {
            std::array<Entry, kPageSize> entries;
            // The entries held.
            std::size_t held = 0;
        };

        static bool Whole(const ObjectKey& key) {
            const ON_COMPONENT_INDEX whole = ON_COMPONENT_INDEX::UnsetComponentIndex;
            return key.type == static_cast<int>(whole.m_type) && key.index == whole.m_index;
        }
        // The slot of the serial in a page made already, or null.
        Entry* Slot(unsigned int serial) const {
            const std::size_t page = serial >> kPageBits;
            if (page < m_firstPage || page - m_firstPage >= m_pages.size()) {
                return nullptr;
            }
            Page* held = m_pages[page - m_firstPage].get();
            return held != nullptr ? &held->entries[serial & (kPageSize - 1)] : nullptr;
        }
        // The slot of the serial, its page made (and the directory widened)
        // when missing; null beyond the directory's reach.
        Entry* MakeSlot(unsigned int serial) {
            const std::size_t page = serial >> kPageBits;
            if (m_pages.empty()) {
                m_firstPage = page;
                m_pages.resize(1);
            } else if (page < m_firstPage) {
                const std::size_t below = m_firstPage - page;
                if (below + m_pages.size() > kMaxPages) {
                    return nullptr;
                }
                std::vector<std::unique_ptr<Page>> wider(below + m_pages.size());
                std::move(m_pages.begin(), m_pages.end(), wider.begin() + static_cast<std::ptrdiff_t>(below));
                m_pages.swap(wider);
                m_firstPage = page;
            } else if (page - m_firstPage >= m_pages.size()) {
                const std::size_t wanted = page - m_firstPage + 1;
                if (wanted > kMaxPages) {
                    return nullptr;
                }
                m_pages.resize(wanted);
            }
            std::unique_ptr<Page>& held = m_pages[page - m_firstPage];
            if (!held) {
                if (!m_spare.empty()) {
                    held = std::move(m_spare.back());
                    m_spare.pop_back();
                } else {
                    held = std::make_unique<Page>();
                }
            }
            return &held->entries[serial & (kPageSize - 1)];
        }
        std::vector<std::unique_ptr<Page>> m_pages;
        // Pages emptied, every entry unheld, kept for reuse.
        std::vector<std::unique_ptr<Page>> m_spare;
        std::size_t m_firstPage = 0;
        std::size_t m_pagedCount = 0;
        std::unordered_map<ObjectKey, Entry, ObjectKeyHash> m_others;
    };
    // The first list position holding an object as result, and how many do.
    struct ResultHolders {
        std::size_t first = 0;
        int count = 0;
    };
    struct Relations {
        bool valid = false;
        std::vector<bool> hasResultKey;
        std::vector<ObjectKey> resultKey;
        std::vector<std::vector<ObjectKey>> inputs;
        KeyTable<ResultHolders> firstByResult;
        // The users of an object by list position, in list order.
        KeyTable<UserSet> users;
        std::unordered_set<ObjectKey, ObjectKeyHash> cyclic;
        bool cyclicValid = false;
        // Some result object is held by more than one definition.
        bool sharedResults = false;
        // Result objects replaced since the relations were built, old to new.
        KeyTable<ObjectKey> renamed;
        // Some reference names an object outside any document (its serial
        // number is given when the object is added, which counts as no
        // edit): such relations are not kept between change events.
        bool outsideDocument = false;
    };
    // Marks what the relations read of the definition (its result, lists,
    // feature inputs, items and references) so that every later change of
    // it counts as an edit, and notes a reference outside any document.
    static void Watch(Relations& r, const HevKrFeatureDefinition* definition, const InfoList& inputs);
    // Builds the relations from the definitions.
    void BuildRelations(Relations& r) const;
    // The outermost scope of manager work begins: the relations are kept
    // when nothing they are derived from was edited since they were last
    // known to hold, and dropped otherwise.
    void BeginOuterScope() const;
    // Whether the relations are kept and still hold (nothing edited since).
    bool RelationsKeptNow() const;
    // Brackets a change the manager makes to one definition and then brings
    // into the relations itself: when the relations held before it, they
    // hold after it.
    struct EditWindow {
        bool held = false;
        std::uint64_t edits = 0;
        std::uint64_t referenceEdits = 0;
    };
    EditWindow OpenEditWindow() const;
    void CloseEditWindow(const EditWindow& window) const;
    // Opens a scope of manager work; the outermost one drops the relations.
    class RelationScope {
    public:
        explicit RelationScope(const HevKrFeatureManager& manager);
        ~RelationScope();
        RelationScope(const RelationScope&) = delete;
        RelationScope& operator=(const RelationScope&) = delete;

    private:
        const HevKrFeatureManager& m_manager;
    };

    static bool KeyOf(const HevKrFeatureInfo* object, ObjectKey& key);
    // The keys of the inputs, each once, in input order: an input naming a
    // component of an object adds the object's own key after its own.
    static void InputKeys(const InfoList& infos, std::vector<ObjectKey>& out);
    const Relations& GetRelations() const;
    // The definition's position in the list (the first, when it stands there
    // twice), or kNoPosition when it is not in it: the slot each definition
    // keeps, checked against the list, so that no table of positions is
    // searched on every question a walk asks.
    static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);
    std::size_t PositionOf(const HevKrFeatureDefinition* definition) const;
    void InvalidateRelations() const {
        m_relations.valid = false;
        ++m_changeStamp;
        ++m_structureStamp;
    }
    // The relations hold no cycle (built and checked on demand).
    bool IsAcyclic() const;
    // Brings the set of possibly ready definitions up to date for the
    // definition at `position`.
    void UpdateCandidate(std::size_t position) const;
    // The walk that marks descendants may stop at a definition marked since
    // the relations last changed: it and everything below it need update.
    bool MarkedBelow(const HevKrFeatureDefinition* definition) const;
    void DropMarkedUpward(const HevKrFeatureDefinition* definition) const;
    // Brings the relations up to date after the definition's result or
    // inputs changed, without rebuilding them when they are built.
    void RefreshRelations(const HevKrFeatureDefinition* definition) const;
    void ComputeCycles() const;
    HevKrFeatureDefinition* ParentOf(const ObjectKey& key) const;
    void ChildrenOf(HevKrFeatureDefinition* definition, DefinitionList& out) const;
    // A few definitions held in place (a feature has one or two parents
    // mostly; asked for several times per feature updated), more in a vector.
    class ParentList {
    public:
        void push_back(HevKrFeatureDefinition* parent) {
            if (m_more.empty() && m_count < kInPlace) {
                m_inPlace[m_count++] = parent;
                return;
            }
            if (m_more.empty()) {
                m_more.assign(m_inPlace, m_inPlace + m_count);
            }
            m_more.push_back(parent);
        }
        HevKrFeatureDefinition* const* begin() const { return m_more.empty() ? m_inPlace : m_more.data(); }
        HevKrFeatureDefinition* const* end() const {
            return m_more.empty() ? m_inPlace + m_count : m_more.data() + m_more.size();
        }

    private:
        static constexpr std::size_t kInPlace = 4;
        HevKrFeatureDefinition* m_inPlace[kInPlace] = {nullptr, nullptr, nullptr, nullptr};
        std::size_t m_count = 0;
        std::vector<HevKrFeatureDefinition*> m_more;
    };
    // The definitions producing the inputs, in input order (itself left out).
    ParentList ParentsOf(HevKrFeatureDefinition* definition) const;

    struct DeferredChange {
        HevKrModificationList records;
        // The event's own list while it is handled at once (a list of
        // every save of an update is not copied); null for a kept change.
        const HevKrModificationList* borrowed = nullptr;
        const HevKrModificationList& Records() const { return borrowed != nullptr ? *borrowed : records; }
        int saveType = 2;
        bool undoOrRedo = false;
        bool ownChange = false;
        // The host undo record the change was made in; 0 outside any.
        std::int32_t undoRecordSerial = 0;
    };

    // The definition of the tree that is the given one or has its serial
    // number; null when none.
    const HevKrFeatureDefinition* FindListed(const HevKrFeatureDefinition* definition) const;
    long FindIndex(const HevKrFeatureDefinition* definition) const;
    // The only changes of the two lists, keeping their serial indexes.
    void EraseAt(std::size_t index);
    void InsertAt(std::size_t index, const DefinitionRef& definition);
    void EraseRemovedAt(std::size_t index);
    // The pending set: parametric definitions needing an update whose
    // ancestors need none; restricted to a layer when one is given.
    void CollectPending(const HevKrLayer* layer, DefinitionList& pending) const;
    bool IsReadyForUpdate(HevKrFeatureDefinition* definition, Visited& visited) const;
    bool IsDescendantResult(const HevKrFeatureInfo* object, HevKrFeatureDefinition* definition,
                            Visited& visited) const;
    void MarkDescendants(HevKrFeatureDefinition* definition, int status,
                         Visited& visited);
    // Whether the walk marking below goes on into the definition (visited
    // now, parametric, off any cycle and not marked below already).
    bool EnterMarking(HevKrFeatureDefinition* definition, int status, Visited& visited);
    void CollectReadyAncestors(HevKrFeatureDefinition* definition, DefinitionList& out,
                               Visited& visited) const;
    // Rebuilds one definition as the current one; on success hands its
    // records to the others (marking their descendants) and adds them to the
    // event.
    bool RebuildOne(HevKrFeatureDefinition* definition, HevKrChangeObjectsEvent& event, int saveType);
    // Rebuilds pass after pass until nothing is pending or a pass rebuilds
    // nothing, at most one pass per definition.
    void Cascade(HevKrChangeObjectsEvent& event, const HevKrLayer* layer, bool* rebuilt);
    void HandleChange(const DeferredChange& change);
    // The command line's word about what became of a feature when the object
    // was deleted: the key of "HevKrFeatureNLS" with the feature's name and
    // the object's.
    static void SayAboutFeature(const char* key, HevKrFeatureDefinition& definition, const HevKrWString& objectName);
    // An undo brought objects back: the features that stopped being
    // parametric when they were deleted are parametric again with their
    // parameters of then, and the features rebuilt without them forget it.
    void RestoreAfterUndo(const HevKrModificationList& records);
    void FinishUpdate(std::size_t messagesBefore);
    void ProcessDeferred();
    bool EditDefinition(HevKrFeatureDefinition* definition, bool morph);

    bool m_idleRequestPending = false;
    bool m_idleSubscribed = false;
    DefinitionList m_definitions;
    DefinitionRef m_current;
    std::deque<DefinitionRef> m_removed;
    // By a removed definition's serial: the serials of the definitions that
    // followed it when it was removed.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> m_removedFollowing;
    // Moves a definition brought back by an undo to where it stood.
    void PutBackInPlace(const DefinitionRef& definition);
    std::uint64_t m_removedCount = 0;
    // The definitions of the tree by serial number, and how many removed
    // definitions carry each serial number, so that membership needs no walk.
    std::unordered_map<std::int32_t, HevKrFeatureDefinition*> m_bySerial;
    std::unordered_map<std::int32_t, int> m_removedSerials;
    InfoList m_shown;
    bool m_shownForFreeform = false;
    std::int32_t m_commandDepth = 0;
    bool m_updating = false;
    std::int32_t m_updateLevel = 0;
    bool m_automaticUpdate = false;
    bool m_dynamicUpdate = true;
    HevKrRefPtr<HevKrFeatureCreator> m_creator;
    std::int32_t m_idleAction = 0;
    HevKrRefPtr<HevKrFeatureInfo> m_objectToEdit;
    InfoList m_pendingCheck;
    std::vector<DeferredChange> m_deferred;
    bool m_processingDeferred = false;
    // The features that stopped being parametric when an input object was
    // deleted, with that object and their parameters as they were.
    struct MadeReusable {
        DefinitionRef definition;
        HevKrRefPtr<HevKrFeatureInfo> object;
        HevKrRefPtr<HevKrParBase> parameters;
        int status = 0;
    };
    std::vector<MadeReusable> m_madeReusable;
    int m_lastPassCount = 0;
    // When an idle update follows a change of inputs made in an undo step
    // of its own (a command's, the host's), the serial of that step: the
    // update joins it while no other step came between.
    bool m_joinIdleUpdate = false;
    unsigned int m_changeMark = 0;
    // The statuses of the definitions before and after each undo step that
    // changed their inputs or results (by the step's serial), each with the
    // result and the inputs it held: an undo or redo of the step gives a
    // definition back its status when it holds that result and those inputs
    // again.
    struct StepState {
        DefinitionRef definition;
        int resultSerial = -1;
        int status = 0;
        std::vector<std::array<int, 3>> inputs;
    };
    struct StepStates {
        std::vector<StepState> before;
        std::vector<StepState> after;
        // The step's last undo or redo was an undo.
        bool undone = false;
    };
    std::map<unsigned int, StepStates> m_stepStates;
    std::vector<StepState> TakeStepStates() const;
    void HandleChangeRecords(const DeferredChange& change);
    // After an undo or redo: statuses as the results and inputs it left
    // were built, given the definitions whose results it moved.
    void SettleAfterUndoOrRedo(const DefinitionList& resultsFollowed);
    void RestoreStepStates(const std::vector<StepState>& states);
    // Whether some record of the list concerns a definition's input or
    // result.
    bool TouchesDefinitions(const HevKrModificationList& records) const;
    // The name of the undo record an update opens; "Update Features" when
    // empty.
    HevKrWString m_updateRecordName;
    mutable Relations m_relations;
    // The edit count at which the relations were last known to hold; kept
    // between change events while the count stays there.
    mutable std::uint64_t m_keptAt = ~std::uint64_t(0);
    bool m_keepRelations = true;
    mutable std::uint64_t m_relationBuilds = 0;
    // Answers of IsReadyForUpdate, valid while no status and no relation
    // changed (the stamp counts such changes).
    mutable std::unordered_map<const HevKrFeatureDefinition*, bool> m_readyMemo;
    mutable std::uint64_t m_changeStamp = 0;
    mutable std::uint64_t m_memoStamp = ~std::uint64_t(0);
    mutable int m_scopeDepth = 0;

    // Bumped whenever the relations may have changed shape (parents or
    // children of some definition), not when a rebuilt result only moved to
    // a new object that its children follow.
    mutable std::uint64_t m_structureStamp = 0;
    // Answers of IsReadyForUpdate kept across status changes on trees
    // without cycles: a "ready" answer holds until some definition starts
    // needing an update, a "not ready" one until some definition stops
    // needing it (the generations count those events).
    // Kept by list position (an entry names its definition): a walk over a
    // large tree asks for every definition in turn, and a table keyed by
    // address would cost a cache miss or two per question.
    struct ReadyEntry {
        const HevKrFeatureDefinition* definition = nullptr;
        bool ready = false;
        std::uint64_t generation = 0;
        std::uint64_t structure = 0;
    };
    mutable std::vector<ReadyEntry> m_readyCache;
    mutable std::uint64_t m_enterGeneration = 0;
    mutable std::uint64_t m_leaveGeneration = 0;
    // Between a rebuild and the hand-over of its records the children still
    // name the previous result: no answer computed then is kept.
    int m_handingOver = 0;
    // The list positions of the definitions needing an update none of whose
    // parents needs one: every ready definition is among them, so a pass
    // looks at these instead of the whole list.
    // Definitions by list position (each entry names its definition): the
    // positions set are listed, so that dropping them all or walking them in
    // list order costs their number, not the list's length.
    class PositionSet {
    public:
        bool Contains(std::size_t position, const HevKrFeatureDefinition* definition) const {
            return position < m_owner.size() && m_owner[position] == definition && definition != nullptr;
        }
        void Insert(std::size_t position, const HevKrFeatureDefinition* definition);
        bool Erase(std::size_t position, const HevKrFeatureDefinition* definition);
        void Clear();
        // The positions held, ascending, into out.
        void Sorted(std::vector<std::size_t>& out) const;

    private:
        std::vector<const HevKrFeatureDefinition*> m_owner;
        mutable std::vector<std::size_t> m_set;
    };
    mutable PositionSet m_candidates;
    mutable std::uint64_t m_candidatesStamp = ~std::uint64_t(0);
    // Definitions needing an update whose whole descendance was marked as
    // needing one by a completed walk; dropped with their ancestors when the
    // status of one of them changes, all together when the relations change.
    // By list position as the answers above.
    mutable PositionSet m_marked;
    mutable std::uint64_t m_markedStamp = ~std::uint64_t(0);
    // The definitions an outermost walk marking below has visited, by list
    // position: the walk's number where visited (a walk over a large tree
    // visits thousands, a hashed set of them costs a cache miss or more per
    // visit). A walk begun inside another keeps to its own set.
    // Each mark names its definition, so that a list changed meanwhile
    // never makes a definition count as visited that was not.
    struct MarkVisit {
        std::uint64_t walk = 0;
        const HevKrFeatureDefinition* definition = nullptr;
    };
    std::vector<MarkVisit> m_markVisits;
    std::uint64_t m_markWalk = 0;
    const Visited* m_markVisitsOwner = nullptr;
    // The same for an outermost walk asking whether a definition is ready,
    // while the tree holds no cycle (asked per feature whose status changes;
    // a hashed set per question allocated its nodes each time).
    mutable std::vector<MarkVisit> m_readyVisits;
    mutable std::uint64_t m_readyWalk = 0;
    mutable const Visited* m_readyVisitsOwner = nullptr;

    // Working lists of an update kept between uses (see HevKrListLease).
    template <class List>
    using Scratch = HevKrListLease<List>;
    // A definition on a walk marking below (see MarkDescendants).
    struct MarkFrame {
        HevKrFeatureDefinition* definition;
        std::size_t begin;
        std::size_t next;
        std::size_t end;
        std::uint64_t stamp;
        bool complete;
    };
    struct ScratchLists {
        // The walk marking below, once per definition handed records.
        DefinitionList markChildren;
        std::vector<MarkFrame> markFrames;
        // A definition's relations brought up to date (RefreshRelations).
        InfoList refreshInfos;
        std::vector<ObjectKey> refreshInputs;
        std::vector<ObjectKey> refreshRemoved;
        std::vector<ObjectKey> refreshAdded;
        std::vector<std::size_t> touched;
        DefinitionList definitions;
        DefinitionList pending;
        DefinitionList holders;
        std::vector<std::pair<const HevKrFeatureInfo*, std::size_t>> recordsByCell;
        std::vector<std::pair<ObjectKey, std::size_t>> recordsByKey;
        std::vector<std::size_t> positions;
        HevKrModificationList updateRecords;
        HevKrModificationList rebuildRecords;
    };
    mutable ScratchLists m_scratch;
};

// The UI command registry: paths, lists made on the way, first command kept,
// lookups, and the pre-order walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/commands/HevKrUiCommand.h"

namespace {

// Checks that a command list turns slash-separated paths into nested lists, with fresh commands
// built by one helper and walks flattened to path strings by another. Each registry test fills its
// own local root, so nothing registered in one reaches the next. The last test only reads the
// process-wide root and adds nothing to it.
struct Counting : HevKrUiCommand {
    int runs = 0;
    bool DoExecute() override {
        ++runs;
        return true;
    }
};

// Adopt takes over the reference that new creates, so the returned handle is the sole owner and a
// count of 1 means nobody else holds the command.
HevKrRefPtr<HevKrUiCommand> Make() {
    return HevKrRefPtr<HevKrUiCommand>::Adopt(new Counting());
}

std::vector<std::string> Walked(const HevKrUiCommandList& list, bool skipHidden) {
    std::vector<std::string> names;
    for (HevKrUiCommandList::Walk w = list.begin(skipHidden); w != list.end(); ++w) {
        names.push_back(w.GetCommand()->GetPath());
    }
    return names;
}

TEST(UiCommandRegistry, PathsMakeListsOnTheWay) {
    HevKrUiCommandList root;
    HevKrRefPtr<HevKrUiCommand> c = Make();
    root.AddCommand("a/b/c", c);
    HevKrUiCommandList* a = root.FindChildList("a");
    HevKrUiCommandList* ab = root.FindChildList("a/b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(a->GetListPath(), "a");
    EXPECT_EQ(ab->GetListPath(), "a/b");
    EXPECT_EQ(ab->GetPath(), "a/b");
    EXPECT_EQ(c->GetPath(), "a/b/c");
    EXPECT_EQ(c->GetParent(), ab);
    EXPECT_EQ(root.FindCommand("a/b/c").Get(), c.Get());
    // A list is itself a command, so the same lookup returns it, though it reports that it can't
    // be executed.
    EXPECT_EQ(root.FindCommand("a/b").Get(), ab);
    EXPECT_FALSE(ab->IsExecutable());
    EXPECT_TRUE(c->IsExecutable());
    EXPECT_TRUE(root.FindCommand("a/b/c")->Execute());
    // The cast holds because Make builds nothing but Counting objects.
    EXPECT_EQ(static_cast<Counting*>(c.Get())->runs, 1);

    HevKrRefPtr<HevKrUiCommand> x = Make();
    root.AddCommand("x", x);
    EXPECT_EQ(x->GetPath(), "x");
    EXPECT_EQ(x->GetName(), "x");
}

TEST(UiCommandRegistry, FirstCommandStaysAndPlainCommandsHoldNoLists) {
    HevKrUiCommandList root;
    HevKrRefPtr<HevKrUiCommand> first = Make();
    HevKrRefPtr<HevKrUiCommand> second = Make();
    root.AddCommand("a/b/c", first);
    root.AddCommand("a/b/c", second);
    EXPECT_EQ(root.FindCommand("a/b/c").Get(), first.Get());
    // One reference is the local handle, the other the registry's. The refused second command
    // stays at 1, so a failed add keeps no reference to it.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(second->GetRefCount(), 1);

    HevKrRefPtr<HevKrUiCommand> deeper = Make();
    // c is a plain command and can't hold children, so nothing is registered below it and the
    // refused command gets no parent.
    root.AddCommand("a/b/c/d", deeper);
    EXPECT_EQ(root.FindCommand("a/b/c/d").Get(), nullptr);
    EXPECT_EQ(deeper->GetParent(), nullptr);
    EXPECT_EQ(root.CreateChildLists("a/b/c/e"), nullptr);
}

TEST(UiCommandRegistry, LookupsThatFind) {
    HevKrUiCommandList root;
    root.AddCommand("a/b/c", Make());
    root.AddCommand("document/new", Make());
    EXPECT_EQ(root.FindCommand("a/x/c").Get(), nullptr);
    EXPECT_EQ(root.FindCommand("a/").Get(), nullptr);
    EXPECT_EQ(root.FindCommand("A/b/c").Get(), nullptr);
    EXPECT_NE(root.FindChildList("a/b"), nullptr);
    EXPECT_EQ(root.FindChildList("a/b/c"), nullptr);
    EXPECT_EQ(root.FindChildList(""), &root);
    // The descent stops at the deepest existing list. From "a/b/c/d" it passes a and b, then meets
    // the command c, leaving "c/d" as the rest.
    const auto [rest, list] = root.DescendExisting("a/b/c/d");
    EXPECT_EQ(rest, "c/d");
    EXPECT_EQ(list, root.FindChildList("a/b"));
    ASSERT_TRUE(root.FindByName("new"));
    EXPECT_EQ(root.FindByName("new")->GetPath(), "document/new");
    // The name search covers lists as well as commands, at any depth.
    EXPECT_EQ(root.FindByName("b")->GetPath(), "a/b");
    EXPECT_FALSE(root.FindByName("zzz"));
    // A trailing slash names the list itself, made on the way.
    HevKrRefPtr<HevKrUiCommand> t = Make();
    root.AddCommand("tail/", t);
    EXPECT_EQ(t->GetName(), "tail");
    EXPECT_EQ(root.FindCommand("tail").Get(), t.Get());
}

TEST(UiCommandRegistry, WalkIsPreOrderByName) {
    HevKrUiCommandList root;
    root.AddCommand("b", Make());
    root.AddCommand("a/c", Make());
    EXPECT_EQ(Walked(root, false), (std::vector<std::string>{"a", "a/c", "b"}));

    root.CreateChildLists("a/empty");
    root.AddCommand("a/d/e", Make());
    // Siblings come out by name, not by insertion: "a/empty" was made before "a/d" but follows it.
    // A list without children is still visited.
    EXPECT_EQ(Walked(root, false), (std::vector<std::string>{"a", "a/c", "a/d", "a/d/e", "a/empty", "b"}));
    root.FindChildList("a/d")->SetHidden(true);
    root.FindCommand("b")->SetHidden(true);
    // Hiding "a/d" also drops "a/d/e", which isn't hidden itself.
    EXPECT_EQ(Walked(root, true), (std::vector<std::string>{"a", "a/c", "a/empty"}));
    EXPECT_EQ(Walked(*root.FindChildList("a/empty"), false), std::vector<std::string>{});
}

TEST(UiCommandRegistry, CaptionChangesAreAnnounced) {
    struct Listener : HevKrEventSubscriber {
        int calls = 0;
        void OnChange(HevKrEvent&, HevKrEventSender&, int) { ++calls; }
    } listener;
    HevKrRefPtr<HevKrUiCommand> c = HevKrRefPtr<HevKrUiCommand>::Adopt(new HevKrUiCommand("Old", ":/icons/x.svg"));
    listener.Subscribe(c.Get(), HevKrEvent(), &Listener::OnChange, 0);
    c->SetCaption("New");
    EXPECT_EQ(c->GetCaption(), "New");
    EXPECT_EQ(c->GetIconPath(), ":/icons/x.svg");
    EXPECT_EQ(listener.calls, 1);
    // A command without its own DoExecute has nothing to run, so Execute reports false.
    EXPECT_FALSE(c->Execute());
    listener.UnsubscribeAll();
}

TEST(UiCommandRegistry, OneRootForTheProcess) {
    HevKrUiCommandList& root = HevKrUiCommandList::GetInstance();
    EXPECT_EQ(&root, &HevKrUiCommandList::GetInstance());
    EXPECT_EQ(root.GetListPath(), "");
}

}  // namespace

// The stand-in's materials: ON_Material and ON_Texture, the document's
// material table with its events and undo, and the profile folders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/rhinoSdkFileUtilities.h"
#include "platform/host/document/rhinoSdkMaterial.h"

namespace {

// Sets no id, which leaves it to the table to give one. Green, blue and shine are the same for
// each material made here; name and red tell them apart.
ON_Material Named(const char16_t* name, int red)
{
    ON_Material m;
    m.SetName(name);
    m.SetDiffuse(ON_Color(red, 10, 20));
    m.SetShine(7);
    return m;
}

// One MaterialTableEvent as told.
struct Told {
    int event;
    int index;
    // The dash keeps a missing old_settings apart from old settings whose name is empty.
    std::u16string old_name;  // "-" when no old settings came
    bool operator==(const Told& o) const { return event == o.event && index == o.index && old_name == o.old_name; }
};

// Lets gtest print readable entries when two lists of Told differ.
std::ostream& operator<<(std::ostream& os, const Told& t)
{
    return os << "{" << t.event << ", " << t.index << ", " << ON_wString(t.old_name).ToUtf8() << "}";
}

class MaterialLog : public CRhinoEventWatcher {
public:
    // Registers at once, so the log holds what happens from its construction on. Tests create it
    // after their preparation to keep those events out.
    MaterialLog() { Register(); }
    void MaterialTableEvent(material_event event, const CRhinoMaterialTable& table, int index,
                            const ON_Material* old_settings) override
    {
        // The name is copied into the entry, so the log does not depend on old_settings once the
        // call returns.
        told.push_back({static_cast<int>(event), index, old_settings ? old_settings->Name().Str() : u"-"});
        // The table has changed already when it tells.
        deleted_when_told.push_back(table.IsDeleted(index));
    }
    std::vector<Told> told;
    std::vector<bool> deleted_when_told;
};

TEST(Material, EqualityTakesEveryField)
{
    const ON_Material base = Named(u"Chrome", 178);
    // Each entry changes one field, some by the smallest step: the name gains a trailing space,
    // the blue of the diffuse colour goes from 20 to 21, the shine from 7 to 8. A new field that
    // counts for equality needs an entry here.
    const std::vector<std::function<void(ON_Material&)>> changes = {
        [](ON_Material& m) { m.SetName(u"Chrome "); },
        [](ON_Material& m) { m.SetAmbient(ON_Color(1, 0, 0)); },
        [](ON_Material& m) { m.SetDiffuse(ON_Color(178, 10, 21)); },
        [](ON_Material& m) { m.SetEmission(ON_Color(0, 0, 1)); },
        [](ON_Material& m) { m.SetSpecular(ON_Color(0, 1, 0)); },
        [](ON_Material& m) { m.SetShine(8); },
        [](ON_Material& m) { m.SetTransparency(0.2); },
        [](ON_Material& m) { m.SetReflectivity(0.76); },
        [](ON_Material& m) { m.SetId(ON_CreateId()); },
        [](ON_Material& m) { m.SetMaterialPlugInId(ON_CreateId()); },
        [](ON_Material& m) { m.AddTexture(ON_Texture()); },
    };
    // Shows that a plain copy is equal, so the differences found below come from the change and
    // not from the copying.
    EXPECT_EQ(base, ON_Material(base));
    for (size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy in each round keeps the changes from adding up; otherwise one noticed
        // change would hide a later one that equality misses.
        ON_Material m(base);
        changes[i](m);
        EXPECT_NE(base, m) << i;
    }
}

TEST(Material, ValidityBoundsItsNumbersAndTextures)
{
    // NaN compares false with every bound, so a check that only asks "below the minimum or above
    // the maximum" would let it pass. That is why each number has a NaN row.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double shine, transparency, reflectivity, blend;
        bool valid;
    };
    // The bounds themselves are valid: 0 and 255 for shine, 0 and 1 for the other three. Each
    // invalid row has a single bad value, so a failure points to one check.
    const Case cases[] = {
        {0, 0, 0, 1, true},           {255, 1, 1, 0, true},         {76, 0.2, 0.76, 0.7, true},
        {-1, 0, 0, 1, false},         {256, 0, 0, 1, false},        {nan, 0, 0, 1, false},
        {0, 1.5, 0, 1, false},        {0, -0.1, 0, 1, false},       {0, nan, 0, 1, false},
        {0, 0, 2, 1, false},          {0, 0, nan, 1, false},        {0, 0, 0, 1.5, false},
        {0, 0, 0, nan, false},        {INFINITY, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        ON_Material m;
        m.SetShine(c.shine);
        m.SetTransparency(c.transparency);
        m.SetReflectivity(c.reflectivity);
        // The blend value sits on the texture, not on the material, so its rows show that IsValid
        // looks into the textures too.
        ON_Texture t;
        t.m_blend_constant_A = c.blend;
        m.AddTexture(t);
        EXPECT_EQ(c.valid, m.IsValid()) << c.shine << " " << c.transparency << " " << c.reflectivity << " "
                                        << c.blend;
    }
}

TEST(Material, TexturesAreFoundByTypeAndDeletedByIndex)
{
    ON_Material m;
    ON_Texture bump;
    bump.m_type = ON_Texture::TYPE::bump_texture;
    // The type is left at its default, and the search below finds it as a bitmap_texture.
    ON_Texture bitmap;
    bitmap.m_image_file_reference.SetFullPath(u"/tmp/HighlightsTexture.bmp");
    EXPECT_EQ(-1, m.FindTexture(ON_Texture::TYPE::bitmap_texture));
    EXPECT_EQ(0, m.AddTexture(bump));
    EXPECT_EQ(1, m.AddTexture(bitmap));
    EXPECT_EQ(1, m.FindTexture(ON_Texture::TYPE::bitmap_texture));
    EXPECT_EQ(ON_wString(u"/tmp/HighlightsTexture.bmp"), m.m_textures[1].m_image_file_reference.FullPath());
    // Each texture has an id of its own.
    EXPECT_NE(m.m_textures[0].m_texture_id, m.m_textures[1].m_texture_id);
    // With two textures the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(m.DeleteTexture(2));
    EXPECT_FALSE(m.DeleteTexture(-1));
    EXPECT_TRUE(m.DeleteTexture(0));
    // The deletion closed the gap and the bitmap moved from 1 to 0. An index kept across
    // DeleteTexture may therefore point to another texture.
    EXPECT_EQ(0, m.FindTexture(ON_Texture::TYPE::bitmap_texture));
}

class MaterialTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = zh::App::NewDocument();
        // Cleared so that a later IsModified can only come from what the test itself does.
        doc->SetModifiedFlag(false);
    }
    CRhinoDoc* doc = nullptr;
};

TEST_F(MaterialTable, ChangesAreToldWithTheSettingsBefore)
{
    CRhinoMaterialTable& table = doc->MaterialTable();
    EXPECT_EQ(0, table.MaterialCount());
    EXPECT_EQ(-1, table.CurrentMaterialIndex());
    MaterialLog log;
    const int a = table.AddMaterial(Named(u"Clay", 1), false);
    const int b = table.AddMaterial(Named(u"Lack 1", 2), false);
    EXPECT_EQ(0, a);
    EXPECT_EQ(1, b);
    EXPECT_TRUE(doc->IsModified());
    // A material without an id gets one; ids stay distinct.
    EXPECT_TRUE(ON_UuidIsNotNil(table[a].Id()));
    EXPECT_NE(table[a].Id(), table[b].Id());
    EXPECT_EQ(b, table.FindMaterialFromId(table[b].Id()));

    EXPECT_TRUE(table.ModifyMaterial(Named(u"Clay 2", 3), a));
    EXPECT_EQ(ON_wString(u"Clay 2"), table[a].Name());
    EXPECT_TRUE(table.SetCurrentMaterialIndex(b));
    EXPECT_TRUE(table.DeleteMaterial(b));
    EXPECT_TRUE(table.IsDeleted(b));
    // Deleting the current material also resets the current index to -1. The expected log has no
    // second event 5 for this, and undeleting follows without one as well.
    EXPECT_EQ(-1, table.CurrentMaterialIndex());
    // A deleted material keeps its slot and can still be read by index. The search by id skips it
    // unless the second argument is false.
    EXPECT_EQ(-1, table.FindMaterialFromId(table[b].Id()));
    EXPECT_EQ(b, table.FindMaterialFromId(table[b].Id(), false));
    EXPECT_TRUE(table.UndeleteMaterial(b));
    EXPECT_FALSE(table.IsDeleted(b));

    // In the order of the calls above: the two additions tell 0, the modification 3, the change of
    // the current material 5, the deletion 1 and the undeletion 2. Additions and the current index
    // come without old settings.
    const std::vector<Told> expected = {
        {0, 0, u"-"}, {0, 1, u"-"}, {3, 0, u"Clay"}, {5, 1, u"-"}, {1, 1, u"Lack 1"}, {2, 1, u"Lack 1"},
    };
    EXPECT_EQ(expected, log.told);
    // Only the fifth entry, the deletion, is true; by the time the undeletion is told, the
    // material is live again.
    EXPECT_EQ((std::vector<bool>{false, false, false, false, true, false}), log.deleted_when_told);
}

TEST_F(MaterialTable, WhatCannotBeDoneIsRefusedWithoutAnEvent)
{
    CRhinoMaterialTable& table = doc->MaterialTable();
    const int a = table.AddMaterial(Named(u"Chrome", 1));
    // Leaves a deleted material in slot 0, so the next one gets slot 1 and both states are at hand
    // for the refusals.
    ASSERT_TRUE(table.DeleteMaterial(a));
    const int live = table.AddMaterial(Named(u"Live", 5));
    MaterialLog log;
    ON_Material invalid = Named(u"Bad", 1);
    invalid.SetTransparency(std::numeric_limits<double>::quiet_NaN());
    ON_Material same_id = Named(u"Twin", 1);
    // The id of a deleted material stays taken: UndeleteMaterial could bring that material back,
    // and two would then share one id.
    same_id.SetId(table[a].Id());
    // Each call returns true if the table accepted it. AddMaterial answers with an index, so "at
    // least 0" means accepted.
    const std::vector<std::pair<const char*, std::function<bool()>>> refused = {
        {"add invalid", [&] { return table.AddMaterial(invalid) >= 0; }},
        {"add an id in use (deleted)", [&] { return table.AddMaterial(same_id) >= 0; }},
        {"delete deleted", [&] { return table.DeleteMaterial(a); }},
        {"delete out of range", [&] { return table.DeleteMaterial(5); }},
        {"delete negative", [&] { return table.DeleteMaterial(-1); }},
        {"undelete live", [&] { return table.UndeleteMaterial(live); }},
        {"modify deleted", [&] { return table.ModifyMaterial(Named(u"New", 2), a); }},
        {"modify with invalid", [&] { return table.ModifyMaterial(invalid, live); }},
        {"current deleted", [&] { return table.SetCurrentMaterialIndex(a); }},
        {"current out of range", [&] { return table.SetCurrentMaterialIndex(7); }},
    };
    for (const auto& [what, call] : refused) EXPECT_FALSE(call()) << what;
    EXPECT_TRUE(log.told.empty());
    // Deleted materials count too: one deleted and one live make 2, and the refused additions took
    // no slot.
    EXPECT_EQ(2, table.MaterialCount());
    EXPECT_EQ(ON_wString(u"Live"), table[live].Name());
    // Out of range, the table answers a default material.
    EXPECT_EQ(-1, table[9].Index());
    // -1 is accepted although it is no slot; it stands for having no current material.
    EXPECT_TRUE(table.SetCurrentMaterialIndex(-1));
}

TEST_F(MaterialTable, UndoAndRedoTakeTheChangesBackAndForth)
{
    CRhinoMaterialTable& table = doc->MaterialTable();
    // Added before the record is opened, so undoing the record leaves this material in place and
    // only takes its modification back.
    const int kept = table.AddMaterial(Named(u"Blue Metal", 1));
    // A copy, since the slot itself is about to be modified.
    const ON_Material original(table[kept]);
    const unsigned int sn = doc->BeginUndoRecordEx(u"Materials");
    const int added = table.AddMaterial(Named(u"Glass Red", 2));
    ASSERT_TRUE(table.ModifyMaterial(Named(u"Chrome", 3), kept));
    ASSERT_TRUE(table.DeleteMaterial(added));
    ASSERT_TRUE(doc->EndUndoRecord(sn));
    // The three changes between begin and end make one record. The addition made before it has
    // none of its own.
    EXPECT_EQ(1, doc->UndoRecordCount());
    const ON_Material changed(table[kept]);

    MaterialLog log;
    // Each reversal is told with the settings just before it, so taking the modification back
    // reports "Chrome", the name being replaced. The undone addition is told as a deletion and the
    // slot remains.
    ASSERT_TRUE(doc->Undo());
    // Reversed, in reverse order: the delete, the modification, the addition.
    const std::vector<Told> undone = {{2, added, u"Glass Red"}, {3, kept, u"Chrome"}, {1, added, u"Glass Red"}};
    EXPECT_EQ(undone, log.told);
    EXPECT_EQ(original, static_cast<const ON_Material&>(table[kept]));
    EXPECT_TRUE(table.IsDeleted(added));
    EXPECT_EQ(table[kept].Id(), original.Id());

    log.told.clear();
    ASSERT_TRUE(doc->Redo());
    // The repeated addition is told as a new one, event 0 without old settings, although its slot
    // already exists; it is not told as an undeletion.
    const std::vector<Told> redone = {{0, added, u"-"}, {3, kept, u"Blue Metal"}, {1, added, u"Glass Red"}};
    EXPECT_EQ(redone, log.told);
    EXPECT_EQ(changed, static_cast<const ON_Material&>(table[kept]));
    EXPECT_TRUE(table.IsDeleted(added));

    // A change outside any record cannot be undone.
    ASSERT_TRUE(doc->Undo());
    // The only record was undone just above, so a successful Undo after this could only come from
    // a record made by this addition.
    table.AddMaterial(Named(u"Clay", 4));
    log.told.clear();
    ASSERT_FALSE(doc->Undo());
    EXPECT_TRUE(log.told.empty());
}

class ProfileFolders : public ::testing::Test {
protected:
    // Root and language are set through free functions and outlast the fixture. A root left behind
    // would change the folders the default test expects.
    void TearDown() override
    {
        zh::SetProfileRoot("");
        zh::SetProfileLanguage("");
    }
    // Takes any of the folder getters, which share one signature. "(none)" stands for a getter
    // that returned false and cannot be mistaken for a folder.
    static std::string Get(bool (*f)(ON_wString&))
    {
        ON_wString s;
        if (!f(s)) return "(none)";
        return s.ToUtf8();
    }
};

TEST_F(ProfileFolders, LieUnderTheRootTestsSet)
{
    zh::SetProfileRoot("/tmp/zh_profile");
    zh::SetProfileLanguage("de-de");
    EXPECT_EQ("/tmp/zh_profile/", Get(&CRhinoFileUtilities::GetRhinoRoamingProfileDataFolder));
    EXPECT_EQ("/tmp/zh_profile/de-de/", Get(&CRhinoFileUtilities::GetRhinoRoamingProfileCurrentLanguageFolder));
    EXPECT_EQ("/tmp/zh_profile/local/", Get(&CRhinoFileUtilities::GetRhinoLocalProfileDataFolder));
    EXPECT_EQ("/tmp/zh_profile/local/de-de/", Get(&CRhinoFileUtilities::GetRhinoLocalProfileCurrentLanguageFolder));
    // A root given with its slash is the same root.
    zh::SetProfileRoot("/tmp/zh_profile/");
    zh::SetProfileLanguage("");
    EXPECT_EQ("/tmp/zh_profile/en-us/", Get(&CRhinoFileUtilities::GetRhinoRoamingProfileCurrentLanguageFolder));
}

TEST_F(ProfileFolders, DefaultFollowsTheConfigurationFolder)
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Copied into strings because the pointers from getenv may become invalid once setenv or
    // unsetenv changes the environment.
    const std::string saved_xdg = xdg ? xdg : "";
    const std::string saved_home = home ? home : "";
    setenv("XDG_CONFIG_HOME", "/tmp/zh_cfg", 1);
    EXPECT_EQ("/tmp/zh_cfg/zorhost/en-us/", Get(&CRhinoFileUtilities::GetRhinoRoamingProfileCurrentLanguageFolder));
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/tmp/zh_home", 1);
    EXPECT_EQ("/tmp/zh_home/.config/zorhost/", Get(&CRhinoFileUtilities::GetRhinoRoamingProfileDataFolder));
    unsetenv("HOME");
    // With both variables gone there is nothing to build a folder from, so the getter returns
    // false.
    EXPECT_EQ("(none)", Get(&CRhinoFileUtilities::GetRhinoLocalProfileDataFolder));
    // A variable that was absent before needs nothing, as both are unset by now. The checks above
    // use EXPECT, not ASSERT, so a failure still reaches these lines.
    if (xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
    if (home) setenv("HOME", saved_home.c_str(), 1);
}

TEST(RenderContent, TheStandInLoadsNone)
{
    CRhinoDoc* doc = zh::App::NewDocument();
    EXPECT_EQ(nullptr, RhRdkLoadPersistentContentFromFile(*doc, u"/tmp/any.rmtl", false));
    EXPECT_EQ(0, doc->MaterialTable().MaterialCount());
}

}  // namespace

// The host tool-bar file: a golden file for a small fixed command set, the
// identifiers checked against an MD5 computed here by the RFC 4122 recipe,
// the file read back with Qt's XML reader, the icon strips decoded and
// compared with icons painted here, and the failures that keep the old file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PlugInTestSupport.h"
#include "host/plugin/ZorBaseCommand.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "qtui/app/ZorCreateCmdCatList.h"
#include "host/plugin/ZorCreateUiCommands.h"
#include "host/plugin/ZorGenRhToolbar.h"
#include "host/plugin/ZorPlugIn.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkCommand.h"
#include "platform/host/ui/zh_input.h"
#include "qtui/app/ZorQtResources.h"
#include "qtui/app/ZorUiDlgParentWidget.h"
#include "qtui/widgets/ZorGuiSvgIconEngine.h"

namespace fs = std::filesystem;

namespace {

// Makes the application once, on the first call, and keeps it for the life of the process. If
// another test already made one, the pointer stays null and that one is used.
void EnsureToolbarTestApp() {
    static QApplication* app = [] {
        // Set before the application is built, because Qt reads the platform choice at
        // construction. A value given from outside is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication holds on to argc and argv by reference, so they are static and live as long
        // as it does.
        static int argc = 1;
        static char name[] = "toolbar-file-test";
        static char* argv[] = {name, nullptr};
        return QCoreApplication::instance() ? nullptr : new QApplication(argc, argv);
    }();
    (void)app;
    EnsureOrvaneResources();
}

// RFC 4122 version 3 by hand: MD5 over the namespace's 16 bytes in network
// order and the name's UTF-8 bytes; then the version nibble 3 and the
// variant bits 10; written in lower case without braces.
QString RuiReferenceUuid3(const QString& name) {
    // The namespace is the plug-in's own GUID. SetUp hands the same constant to the plug-in, so
    // that the writer's identifiers and these can agree.
    const ON_UUID ns = ON_UuidFromString(kZorPlugInGuid);
    QByteArray bytes;
    // The number fields are taken apart by shifting, highest byte first, so the result does not
    // depend on the machine's byte order. A Data1 of 0x12345678 gives the bytes 12 34 56 78;
    // copying its memory on a little-endian machine would give 78 56 34 12.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.append(static_cast<char>((ns.Data1 >> shift) & 0xFF));
    bytes.append(static_cast<char>(ns.Data2 >> 8)).append(static_cast<char>(ns.Data2 & 0xFF));
    bytes.append(static_cast<char>(ns.Data3 >> 8)).append(static_cast<char>(ns.Data3 & 0xFF));
    for (unsigned char b : ns.Data4) bytes.append(static_cast<char>(b));
    QByteArray hash = QCryptographicHash::hash(bytes + name.toUtf8(), QCryptographicHash::Md5);
    // Keeps the low four bits and sets the high ones to 3: a hash byte 0xAB becomes 0x3B.
    hash[6] = static_cast<char>((hash[6] & 0x0F) | 0x30);
    // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF and 0x05 becomes 0x85,
    // so the digit after the third hyphen is 8, 9, a or b.
    hash[8] = static_cast<char>((hash[8] & 0x3F) | 0x80);
    const QByteArray hex = hash.toHex();
    // The 32 hex digits are cut into 8, 4, 4, 4 and 12, with hyphens between them.
    return QString::fromLatin1(hex.mid(0, 8) + "-" + hex.mid(8, 4) + "-" + hex.mid(12, 4) + "-" + hex.mid(16, 4) +
                               "-" + hex.mid(20, 12));
}

// ------------------------------------------------------------ the file read

struct RuiGroupItem {
    // The toolbar field is the text of the tool_bar_id element and is compared with the guid of a
    // RuiBar; guid is the item's own.
    QString guid, text, toolbar;
};
struct RuiGroup {
    // The visible field keeps the attribute as written, "True" or "False", so the tests also see
    // its spelling.
    QString guid, dock32, dock64, active, text, visible;
    std::vector<RuiGroupItem> items;
};
struct RuiItem {
    // The two sides hold macro GUIDs, and a side without an element in the file stays empty.
    QString guid, left, right;
};
struct RuiBar {
    QString guid, text;
    std::vector<RuiItem> items;
};
struct RuiMacroRead {
    // The bitmap field is the id looked up among the strips' items; it is no index. The place in
    // the strip comes from the item with that id.
    QString guid, bitmap, text, tooltip, buttonText, script;
};
struct RuiStripRead {
    QString name;
    int width = 0, height = 0;
    // Each pair is a bitmap GUID and its index in the strip. Cells run from left to right, 16 to a
    // row, so index 16 is the first cell of the second row.
    std::vector<std::pair<QString, int>> items;
    QImage image;
    int longestLine = 0;
};
struct RuiRead {
    // Empty after a good read. The tests look at it first, because a broken file still returns
    // whatever was read before the error.
    QString error;
    QString plugIn;
    std::vector<RuiGroup> groups;
    std::vector<RuiBar> bars;
    std::vector<RuiMacroRead> macros;
    std::vector<RuiStripRead> strips;
};

// The text of the element's one "locale_1031" child.
QString RuiLocaleText(QXmlStreamReader& xml) {
    // Reads to the end of the element the caller stands on, so the caller's loop goes on with the
    // next sibling. Without a matching child the answer is an empty text.
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("locale_1031")) {
            text = xml.readElementText();
        } else {
            xml.skipCurrentElement();
        }
    }
    return text;
}

// Each nested loop handles the children of one element and ends at that element's end tag. This
// works only if every child is read or skipped to its own end; a child left open would make the
// loop around it step down into that child and take its contents for siblings.
RuiRead RuiParse(const QByteArray& bytes) {
    RuiRead read;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("RhinoUI")) {
        read.error = "no RhinoUI element";
        return read;
    }
    read.plugIn = xml.attributes().value("plug_in_guid").toString();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("tool_bar_groups")) {
            while (xml.readNextStartElement()) {
                // A fresh record for each child, so attributes or texts missing from one group do
                // not carry over from the one before.
                RuiGroup g;
                const QXmlStreamAttributes a = xml.attributes();
                g.guid = a.value("guid").toString();
                g.dock32 = a.value("dock_bar_guid32").toString();
                g.dock64 = a.value("dock_bar_guid64").toString();
                g.active = a.value("active_tool_bar_group").toString();
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("text")) {
                        g.text = RuiLocaleText(xml);
                    } else if (xml.name() == QLatin1String("tool_bar_group_item")) {
                        RuiGroupItem item;
                        item.guid = xml.attributes().value("guid").toString();
                        while (xml.readNextStartElement()) {
                            if (xml.name() == QLatin1String("text")) {
                                item.text = RuiLocaleText(xml);
                            } else if (xml.name() == QLatin1String("tool_bar_id")) {
                                item.toolbar = xml.readElementText();
                            } else {
                                xml.skipCurrentElement();
                            }
                        }
                        g.items.push_back(item);
                    } else if (xml.name() == QLatin1String("dock_bar_info")) {
                        g.visible = xml.attributes().value("visible").toString();
                        // Only an attribute is wanted here, but the element must still be skipped
                        // to its end to keep the loop in step.
                        xml.skipCurrentElement();
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                read.groups.push_back(g);
            }
        } else if (xml.name() == QLatin1String("tool_bars")) {
            while (xml.readNextStartElement()) {
                RuiBar bar;
                bar.guid = xml.attributes().value("guid").toString();
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("text")) {
                        bar.text = RuiLocaleText(xml);
                    } else {
                        // Any child of a tool bar other than its text is taken as a button,
                        // whatever its element name.
                        RuiItem item;
                        item.guid = xml.attributes().value("guid").toString();
                        while (xml.readNextStartElement()) {
                            // The name is taken as a string of its own first, because
                            // readElementText moves the reader on. A left_macro_id fills the left
                            // side; any other child fills the right.
                            const QString name = xml.name().toString();
                            const QString value = xml.readElementText();
                            (name == "left_macro_id" ? item.left : item.right) = value;
                        }
                        bar.items.push_back(item);
                    }
                }
                read.bars.push_back(bar);
            }
        } else if (xml.name() == QLatin1String("macros")) {
            while (xml.readNextStartElement()) {
                RuiMacroRead m;
                m.guid = xml.attributes().value("guid").toString();
                m.bitmap = xml.attributes().value("bitmap_id").toString();
                while (xml.readNextStartElement()) {
                    const QStringRef name = xml.name();
                    if (name == QLatin1String("script")) {
                        m.script = xml.readElementText();
                    } else {
                        const QString text = RuiLocaleText(xml);
                        (name == QLatin1String("text") ? m.text
                                                       : name == QLatin1String("tooltip") ? m.tooltip : m.buttonText) =
                            text;
                    }
                }
                read.macros.push_back(m);
            }
        } else if (xml.name() == QLatin1String("bitmaps")) {
            while (xml.readNextStartElement()) {
                RuiStripRead strip;
                // A strip is known by its element name, such as small_bitmap, and not by an
                // attribute.
                strip.name = xml.name().toString();
                strip.width = xml.attributes().value("item_width").toInt();
                strip.height = xml.attributes().value("item_height").toInt();
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("bitmap_item")) {
                        strip.items.emplace_back(xml.attributes().value("guid").toString(),
                                                 xml.attributes().value("index").toInt());
                        xml.skipCurrentElement();
                    } else {
                        // Any child that is not a bitmap_item is taken as the picture: base64 text
                        // over several lines. The lines are measured before decoding, and
                        // fromBase64 passes over the line breaks.
                        const QByteArray text = xml.readElementText().toLatin1();
                        for (const QByteArray& l : text.split('\n')) {
                            strip.longestLine = std::max(strip.longestLine, static_cast<int>(l.size()));
                        }
                        strip.image = QImage::fromData(QByteArray::fromBase64(text), "PNG");
                    }
                }
                read.strips.push_back(strip);
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // A file that is cut short or badly nested makes readNextStartElement answer false, just as a
    // normal end does, so the loops finish quietly. Only this check tells the two apart.
    if (xml.hasError()) read.error = xml.errorString();
    return read;
}

// ------------------------------------------------------------ the records

using RuiCategories = std::vector<ZorCreateCmdCatList::Category>;

// Gives each entry a new UI command made from the caption and icon. An empty icon leaves the
// command without a picture, and an empty name makes the writer start the command by its path.
ZorCreateCmdCatList::Entry RuiEntry(const std::string& caption, const std::string& icon, const std::string& path,
                                    const std::string& name) {
    return ZorCreateCmdCatList::Entry{HevKrMakeRef<HevKrUiCommand>(caption, icon), path, name};
}

// The items are taken by value and moved in, so a caller may pass a braced list or a vector it
// still needs. Fields not set here keep their defaults.
ZorCreateCmdCatList::Category RuiCategory(int number, const std::string& display,
                                          std::vector<ZorCreateCmdCatList::Item> items) {
    ZorCreateCmdCatList::Category c;
    c.category = number;
    c.displayName = display;
    c.items = std::move(items);
    return c;
}

// The small fixed set of the golden file: a category 0 that contributes
// nothing, a surface command with its linked partner, an item without any
// UI command, an empty category, and the highlights with their toggle
// (empty name: started by path).
RuiCategories RuiSmallSet() {
    // The item repeats the path of its first entry. An empty second entry has no UI command and
    // stands for no linked partner.
    const auto item = [](ZorCreateCmdCatList::Entry first, ZorCreateCmdCatList::Entry second) {
        return ZorCreateCmdCatList::Item{first.path, first, second};
    };
    return {
        RuiCategory(0, "Commands",
                    {item(RuiEntry("Modeling", ":/icons/commands/Modeling.svg", "zorCmd/commands/Modeling", "ZorModeling"),
                          {})}),
        RuiCategory(3, "Surfaces",
                    {item(RuiEntry("Fillet", ":/icons/commands/Fillet.svg", "zorCmd/surfaces/Fillet", "ZorFillet"),
                          RuiEntry("Edge Fillet", ":/icons/commands/EdgeFillet.svg", "zorCmd/surfaces/EdgeFillet",
                                   "ZorEdgeFillet")),
                     item({nullptr, "zorCmd/surfaces/Missing", "ZorMissing"}, {}),
                     item(RuiEntry("Blend", ":/icons/commands/Blend.svg", "zorCmd/surfaces/Blend", "ZorBlend"), {})}),
        RuiCategory(4, "Curves", {}),
        RuiCategory(5, "Analyses",
                    {item(RuiEntry("Highlights", ":/icons/commands/Highlights.svg", "zorCmd/analyses/Highlights",
                                   "ZorHighlights"),
                          RuiEntry("Toggle Highlights", "", "zorCmd/analyses/toggleHighlights", ""))}),
    };
}

QByteArray RuiReadFile(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    // A file that cannot be opened gives a marker text instead of an empty array, so it is not
    // mistaken for an empty file and shows up in the failure message.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void RuiWriteFile(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary: it replaces any old content and is flushed and closed at the end
    // of the statement, so the bytes are on file before the next step.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string RuiPrinted() {
    std::string text;
    // Joins everything printed since the last clearing, with nothing added between the texts.
    // Tests that look for a message of one step clear the list before it.
    for (const std::u16string& p : zh::App::PrintedTexts()) text += zh::Utf16ToUtf8(p);
    return text;
}

// The icon of a command painted alone into a transparent cell, as the test
// builds it: the SVG read into the kit's engine.
QImage RuiPaintedCell(const QString& svgPath, int cell) {
    QFile file(svgPath);
    file.open(QIODevice::ReadOnly);
    // The icon takes ownership of the engine. Painting goes through the icon, in its normal, off
    // state, so the cell gets its picture by way of Qt's usual icon drawing.
    const QIcon icon(new ZorGuiSvgIconEngine(file.readAll()));
    QImage image(cell, cell, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, cell, cell), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    // Drawing is finished before the image is handed out. Its format is ARGB32, and the comparing
    // test converts the strip to the same format, since images of different formats do not compare
    // equal.
    painter.end();
    return image;
}

class ToolbarFile : public ::testing::Test {
protected:
    // The application comes first, as icons are painted while the file is written. The plug-in's
    // current UUID is saved before the fixed one replaces it, and the printed texts are cleared so
    // that each test sees its own messages.
    void SetUp() override {
        EnsureToolbarTestApp();
        m_uuid = GetPlugInUuid();
        SetPlugInUuid(kZorPlugInGuid);
        m_folder = PlugInTest::FreshFolder("zplug-toolbars");
        zh::App::ClearPrintedTexts();
    }
    void TearDown() override {
        // Puts the saved UUID back, so that tests running later in the same process do not inherit
        // the fixed one. The setter wants text, hence the conversion; a GUID in text form is far
        // shorter than the buffer.
        char text[64] = {};
        ON_UuidToString(m_uuid, text);
        SetPlugInUuid(text);
        std::error_code ignored;
        // A test may have narrowed the folder's permissions, and without full owner rights the
        // removal could fail. Errors go into a code that is ignored, so cleaning up does not
        // throw.
        fs::permissions(m_folder, fs::perms::owner_all, ignored);
        fs::remove_all(m_folder, ignored);
    }
    // Writes the records and reads the file back.
    QByteArray Write(const RuiCategories& records, const std::string& name = "out.rui") {
        const fs::path path = m_folder / name;
        // A failed write is reported together with the printed messages but does not stop the
        // helper, which then returns the marker for an unreadable file or the bytes of an older
        // one.
        EXPECT_TRUE(writeRhinoToolbarFile(QString::fromStdString(path.string()), records)) << RuiPrinted();
        return RuiReadFile(path);
    }
    ON_UUID m_uuid;
    fs::path m_folder;
};

// Runs the writer's dialog step inside a host command, as the host command
// and the UI command run it.
class SaveToolbarsCommand : public CRhinoCommand {
public:
    // The name given here is the one the macro calls with an underscore before it, so an object of
    // this class must be alive while the macro runs.
    SaveToolbarsCommand() : CRhinoCommand(u"TestSaveToolbars", ON_UuidFromString("4e1f0c6a-93b2-4d57-8a1e-6c0b2f7d9e35")) {}
    RuiCategories records;
    // Starts at -1 to tell a step that never ran from a real answer.
    int answer = -1;
    result RunCommand(const CRhinoCommandContext&) override {
        // The step's answer is kept aside and the command itself succeeds regardless. A cancelled
        // or failed save therefore does not show in the macro's result, only here.
        answer = saveRhinoToolbarFile(records);
        return success;
    }
};

}  // namespace

TEST_F(ToolbarFile, SmallSetMatchesTheGoldenFileAndTwiceGivesTheSameBytes) {
    const QByteArray first = Write(RuiSmallSet(), "first.rui");
    const QByteArray second = Write(RuiSmallSet(), "second.rui");
    // Two writes of equal but separately built records must agree byte for byte, so nothing such
    // as a time, an address or a random identifier may get into the file.
    EXPECT_EQ(first, second);
    QFile golden(QStringLiteral(ORVANE_SOURCE_DIR "/testing/golden/toolbars-small.rui"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    // A plain comparison instead of an EXPECT_EQ keeps two whole files out of the log; the actual
    // bytes are saved for a diff instead.
    if (first != expected) {
        // Into the failure folder of the golden pictures.
        const QString out = qEnvironmentVariable("ORVANE_GOLDEN_OUT", QDir::tempPath());
        QDir().mkpath(out);
        QFile actual(out + QStringLiteral("/toolbars-small.actual.rui"));
        if (actual.open(QIODevice::WriteOnly)) actual.write(first);
        ADD_FAILURE() << "differs from the golden file; actual file in " << actual.fileName().toStdString();
    }
    // The last line has no line end.
    EXPECT_TRUE(first.endsWith("\n</RhinoUI>"));
}

// Checks how the names behind the identifiers are put together. Each GUID is computed again from
// its expected text, so a changed caption, prefix or suffix in the writer shows up here as a
// different GUID.
TEST_F(ToolbarFile, EveryGuidIsTheNameBasedUuidOfItsText) {
    const RuiRead read = RuiParse(Write(RuiSmallSet()));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_EQ(read.plugIn, QString::fromLatin1(kZorPlugInGuid).toLower());
    // Groups: the main one, then one per tool bar with buttons.
    const struct {
        const char* bar;  // "" for the main group
        const char* visible;
    } groups[] = {{"", "True"}, {"All commands", "False"}, {"Surfaces", "False"}, {"Analyses", "False"}};
    // Four groups from five possible bars: the main one, the one for all commands, Surfaces and
    // Analyses. Curves has no items and category 0 is left out. The count is asserted because the
    // loop indexes by it.
    ASSERT_EQ(read.groups.size(), 4u);
    for (size_t g = 0; g < 4; ++g) {
        const RuiGroup& group = read.groups[g];
        const QString bar = QString::fromLatin1(groups[g].bar);
        SCOPED_TRACE(groups[g].bar);
        EXPECT_EQ(group.visible, groups[g].visible);
        EXPECT_EQ(group.dock32, "00000000-0000-0000-0000-000000000000");
        if (g == 0) {
            // The main group's names carry a prefix with an underscore, while the other groups put
            // the bar's name straight before the suffix, as in "Surfacesguid".
            EXPECT_EQ(group.guid, RuiReferenceUuid3("OrvaneGroup_guid"));
            EXPECT_EQ(group.dock64, RuiReferenceUuid3("OrvaneGroup_dock_bar_guid64"));
            EXPECT_EQ(group.active, RuiReferenceUuid3("OrvaneGroup_active_tool_bar_group"));
            EXPECT_EQ(group.text, "Orvane");
            ASSERT_EQ(group.items.size(), 3u);
        } else {
            EXPECT_EQ(group.guid, RuiReferenceUuid3(bar + "guid"));
            EXPECT_EQ(group.dock64, RuiReferenceUuid3(bar + "dock_bar_guid64"));
            EXPECT_EQ(group.active, RuiReferenceUuid3(bar + "active_tool_bar_group"));
            EXPECT_EQ(group.text, "Orvane " + bar);
            ASSERT_EQ(group.items.size(), 1u);
            // The main group lists the bars without itself, so its items lag by one: group 2,
            // Surfaces, shares its item with main item 1.
            EXPECT_EQ(group.items[0].guid, read.groups[0].items[g - 1].guid);
        }
    }
    const char* barNames[] = {"All commands", "Surfaces", "Analyses"};
    // The first bar goes by two names: its group and caption use "All commands", but its own GUID
    // comes from "All items". For the other bars both names are the same.
    const char* barTexts[] = {"All items", "Surfaces", "Analyses"};
    ASSERT_EQ(read.bars.size(), 3u);
    for (size_t b = 0; b < 3; ++b) {
        const RuiGroupItem& item = read.groups[0].items[b];
        // The same text gives a group its active GUID above, so each bar's group names its single
        // item as the active one.
        EXPECT_EQ(item.guid, RuiReferenceUuid3(QString(barNames[b]) + "active_tool_bar_group"));
        EXPECT_EQ(item.text, QString("Orvane ") + barNames[b]);
        EXPECT_EQ(item.toolbar, RuiReferenceUuid3(barTexts[b]));
        EXPECT_EQ(read.bars[b].guid, RuiReferenceUuid3(barTexts[b]));
        EXPECT_EQ(read.bars[b].text, QString("Orvane ") + barNames[b]);
    }
    // Macros in processing order, with their bitmap indexes.
    const struct {
        const char* caption;
        const char* script;
    } macros[] = {{"Fillet", "!ZorFillet"},
                  {"Edge Fillet", "!ZorEdgeFillet"},
                  {"Blend", "!ZorBlend"},
                  {"Highlights", "!ZorHighlights"},
                  {"Toggle Highlights", "!ZorStartCommand zorCmd/analyses/toggleHighlights"}};
    ASSERT_EQ(read.macros.size(), 5u);
    ASSERT_EQ(read.strips.size(), 3u);
    for (size_t m = 0; m < 5; ++m) {
        // The macros follow the records, with a linked partner right after its first command. A
        // named command is started by its name, while the one without a name goes through
        // ZorStartCommand with its path.
        const RuiMacroRead& macro = read.macros[m];
        const QString caption = QString::fromLatin1(macros[m].caption);
        SCOPED_TRACE(macros[m].caption);
        EXPECT_EQ(macro.guid, RuiReferenceUuid3(caption));
        EXPECT_EQ(macro.bitmap, RuiReferenceUuid3(caption + "Bitmap"));
        EXPECT_EQ(macro.text, caption);
        EXPECT_EQ(macro.tooltip, caption);
        EXPECT_EQ(macro.buttonText, caption);
        EXPECT_EQ(macro.script, macros[m].script);
        for (const RuiStripRead& strip : read.strips) {
            // All three strips list the same bitmaps in macro order, so macro m has index m at
            // every icon size. The size is asserted before it is indexed.
            ASSERT_EQ(strip.items.size(), 5u);
            EXPECT_EQ(strip.items[m].first, macro.bitmap);
            EXPECT_EQ(strip.items[m].second, static_cast<int>(m));
        }
        // "All commands" holds every macro as a left macro, in order.
        EXPECT_EQ(read.bars[0].items[m].guid, RuiReferenceUuid3(caption + "Button"));
        // In this bar a linked partner gets a button and a left macro of its own. Only in the
        // category bars does it sit on the right of its first command.
        EXPECT_EQ(read.bars[0].items[m].left, macro.guid);
        EXPECT_TRUE(read.bars[0].items[m].right.isEmpty());
    }
    // The surfaces: Fillet with its partner on the right, the item without
    // UI command (no macro, the button of an empty caption), Blend.
    const RuiBar& surfaces = read.bars[1];
    ASSERT_EQ(surfaces.items.size(), 3u);
    EXPECT_EQ(surfaces.items[0].guid, RuiReferenceUuid3("FilletButton"));
    EXPECT_EQ(surfaces.items[0].left, RuiReferenceUuid3("Fillet"));
    EXPECT_EQ(surfaces.items[0].right, RuiReferenceUuid3("Edge Fillet"));
    EXPECT_EQ(surfaces.items[1].guid, RuiReferenceUuid3("Button"));
    EXPECT_TRUE(surfaces.items[1].left.isEmpty() && surfaces.items[1].right.isEmpty());
    EXPECT_EQ(surfaces.items[2].left, RuiReferenceUuid3("Blend"));
    ASSERT_EQ(read.bars[2].items.size(), 1u);
    EXPECT_EQ(read.bars[2].items[0].right, RuiReferenceUuid3("Toggle Highlights"));
}

TEST_F(ToolbarFile, EveryNamedMacroAndBitmapExistsAndEmptyBarsAndCategoryZeroAreLeftOut) {
    RuiCategories records = RuiSmallSet();
    // A second record of category 3 shares the bar: its buttons follow,
    // its name and GUID are the later record's.
    records.push_back(RuiCategory(
        3, "Surfaces 2",
        {{"zorCmd/surfaces/Trim",
          RuiEntry("Trim", ":/icons/commands/Trim.svg", "zorCmd/surfaces/Trim", "ZorTrim"),
          {}}}));
    const RuiRead read = RuiParse(Write(records));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // Collects the identifiers that are defined, then checks every use against them: a button
    // naming a macro that is not in the file would be dead in the host.
    std::set<QString> macroIds, bitmapIds;
    for (const RuiMacroRead& m : read.macros) {
        macroIds.insert(m.guid);
        bitmapIds.insert(m.bitmap);
        EXPECT_NE(m.text, "Modeling") << "category 0 has no macro";
    }
    for (const RuiBar& bar : read.bars) {
        EXPECT_FALSE(bar.items.empty()) << bar.text.toStdString();
        EXPECT_NE(bar.text, "Orvane Curves");
        EXPECT_NE(bar.text, "Orvane Commands");
        for (const RuiItem& item : bar.items) {
            // An empty side is allowed, for a command without a partner or an item without a UI
            // command. Only a filled side has to name a macro.
            if (!item.left.isEmpty()) {
                EXPECT_EQ(macroIds.count(item.left), 1u);
            }
            if (!item.right.isEmpty()) {
                EXPECT_EQ(macroIds.count(item.right), 1u);
            }
        }
    }
    for (const RuiStripRead& strip : read.strips) {
        for (const auto& item : strip.items) EXPECT_EQ(bitmapIds.count(item.first), 1u);
    }
    // Still three bars, although a record was added: the second record of category 3 joins the bar
    // at index 1. The three items from before and Trim make four, with Trim last at index 3.
    ASSERT_EQ(read.bars.size(), 3u);
    EXPECT_EQ(read.bars[1].text, "Orvane Surfaces 2");
    EXPECT_EQ(read.bars[1].guid, RuiReferenceUuid3("Surfaces 2"));
    ASSERT_EQ(read.bars[1].items.size(), 4u);
    EXPECT_EQ(read.bars[1].items[3].left, RuiReferenceUuid3("Trim"));
}

TEST_F(ToolbarFile, StripHeightsCountTheItemsOfEveryCategory) {
    // rows = (2 x items of all records) / 16 + 1, category 0 included.
    const struct {
        int zeroItems;
        int surfaceItems;
        int rows;
    } cases[] = {{0, 0, 1}, {0, 7, 1}, {0, 8, 2}, {3, 5, 2}, {8, 0, 2}, {20, 3, 3}, {0, 24, 4}};
    // The division drops the remainder. Seven items give 14 / 16 + 1 = 1 row, eight give 16 / 16 +
    // 1 = 2, and 20 + 3 give 46 / 16 + 1 = 3. At a multiple of 16 cells a further row is added, so
    // 24 items take four rows and not three.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.zeroItems) + " + " + std::to_string(c.surfaceItems));
        std::vector<ZorCreateCmdCatList::Item> zero, surfaces;
        for (int i = 0; i < c.zeroItems; ++i) {
            // The captions are numbered because the GUIDs are made from them; equal captions would
            // give equal macros. The icon stays empty, as only sizes and counts matter here.
            zero.push_back({"p", RuiEntry("Zero " + std::to_string(i), "", "p", "N"), {}});
        }
        for (int i = 0; i < c.surfaceItems; ++i) {
            surfaces.push_back({"p", RuiEntry("S " + std::to_string(i), "", "p", "N"), {}});
        }
        const RuiRead read = RuiParse(Write({RuiCategory(0, "Commands", zero), RuiCategory(3, "Surfaces", surfaces)}));
        ASSERT_TRUE(read.error.isEmpty());
        ASSERT_EQ(read.strips.size(), 3u);
        const char* names[] = {"small_bitmap", "normal_bitmap", "large_bitmap"};
        const int cells[] = {16, 24, 32};
        for (int s = 0; s < 3; ++s) {
            const RuiStripRead& strip = read.strips[s];
            EXPECT_EQ(strip.name, names[s]);
            EXPECT_EQ(strip.width, cells[s]);
            EXPECT_EQ(strip.height, cells[s]);
            EXPECT_TRUE(strip.image.hasAlphaChannel());
            // The width is fixed at 16 cells, even for a strip without icons: 256, 384 and 512
            // pixels for the three sizes. Only the height follows the number of items.
            EXPECT_EQ(strip.image.width(), 16 * cells[s]);
            EXPECT_EQ(strip.image.height(), c.rows * cells[s]);
            EXPECT_LE(strip.longestLine, 76);
            // Items of category 0 add to the height but get neither bitmap nor macro: with 20 + 3
            // items the strip has three rows and only three entries.
            EXPECT_EQ(strip.items.size(), static_cast<size_t>(c.surfaceItems));
        }
        EXPECT_EQ(read.macros.size(), static_cast<size_t>(c.surfaceItems));
    }
}

TEST_F(ToolbarFile, TheSeventeenthIconStartsTheSecondRow) {
    const QString blend = ":/icons/commands/Blend.svg";
    const QString fillet = ":/icons/commands/Fillet.svg";
    std::vector<ZorCreateCmdCatList::Item> items;
    for (int i = 0; i < 17; ++i) {
        const std::string caption = "C" + std::to_string(i);
        // Only the item at index 16 gets the other icon. It belongs in row 16 / 16 = 1 and column
        // 16 % 16 = 0, so one wrongly placed cell is enough to show a wrong line break.
        items.push_back({"p", RuiEntry(caption, (i == 16 ? fillet : blend).toStdString(), "p", "N"), {}});
    }
    const RuiRead read = RuiParse(Write({RuiCategory(3, "Surfaces", items)}));
    ASSERT_EQ(read.strips.size(), 3u);
    for (const RuiStripRead& strip : read.strips) {
        const int cell = strip.width;
        SCOPED_TRACE(cell);
        // The height comes from twice the 17 items: 34 / 16 + 1 = 3 rows, although the icons fill
        // only one row and one cell.
        ASSERT_EQ(strip.image.height(), 3 * cell);  // 34 cells reserved
        const QImage image = strip.image.convertToFormat(QImage::Format_ARGB32);
        const QImage filletCell = RuiPaintedCell(fillet, cell);
        const QImage blendCell = RuiPaintedCell(blend, cell);
        // Guards the comparisons below: if both icons came out alike, for instance both blank
        // because a resource was not found, they would prove nothing.
        ASSERT_NE(filletCell, blendCell);
        // The arguments are x, y, width and height in pixels, so this is the first cell of the
        // second row. The next two are the last and the first cell of the top row.
        EXPECT_EQ(image.copy(0, cell, cell, cell), filletCell);
        EXPECT_EQ(image.copy(15 * cell, 0, cell, cell), blendCell);
        EXPECT_EQ(image.copy(0, 0, cell, cell), blendCell);
        // Nothing beside it in the second row.
        QImage empty(cell, cell, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        EXPECT_EQ(image.copy(cell, cell, cell, cell), empty);
    }
}

TEST_F(ToolbarFile, SpecialCharactersInCaptionsAndScriptsRoundTrip) {
    // Holds the characters that XML treats specially, both kinds of quotes included. The reader
    // undoes the escaping, so the texts are compared with the plain caption.
    const std::string caption = "Fill & <Trim> \"a\" 'b'";
    const std::string name = "ZorA&B<C>";
    RuiCategories records = {RuiCategory(
        3, "Surfaces & <more>", {{"p", RuiEntry(caption, "", "zorCmd/surfaces/A&B", name), {}},
                                  {"p", RuiEntry("By path", "", "zorCmd/surfaces/x<y>&z", ""), {}}})};
    const RuiRead read = RuiParse(Write(records));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.macros.size(), 2u);
    EXPECT_EQ(read.macros[0].text.toStdString(), caption);
    EXPECT_EQ(read.macros[0].tooltip.toStdString(), caption);
    EXPECT_EQ(read.macros[0].script.toStdString(), "!" + name);
    // The GUID is made from the plain caption. Hashing the escaped form, with &amp; for the
    // ampersand, would give another identifier.
    EXPECT_EQ(read.macros[0].guid, RuiReferenceUuid3(QString::fromStdString(caption)));
    EXPECT_EQ(read.macros[1].script, "!ZorStartCommand zorCmd/surfaces/x<y>&z");
    ASSERT_EQ(read.bars.size(), 2u);
    EXPECT_EQ(read.bars[1].text, "Orvane Surfaces & <more>");
    EXPECT_EQ(read.bars[1].guid, RuiReferenceUuid3("Surfaces & <more>"));
}

TEST_F(ToolbarFile, AFolderOrAMissingFolderInThePathAnswersFailureWithAMessage) {
    const fs::path folder = m_folder / "taken.rui";
    // The folder inside makes the target a folder with content, and the check at the end shows
    // that the failed write did not clear it away.
    fs::create_directories(folder / "inside");
    const struct {
        fs::path path;
        const char* what;
    } cases[] = {{folder, "a folder"}, {m_folder / "missing" / "out.rui", "missing folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so a message left from the one before cannot satisfy the search.
        zh::App::ClearPrintedTexts();
        EXPECT_FALSE(writeRhinoToolbarFile(QString::fromStdString(c.path.string()), RuiSmallSet()));
        const std::string printed = RuiPrinted();
        EXPECT_NE(printed.find("The toolbar file \"" + c.path.string() + "\" was not written"), std::string::npos)
            << printed;
    }
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    // The writer answers failure for a missing folder and does not create it.
    EXPECT_FALSE(fs::exists(m_folder / "missing"));
}

TEST_F(ToolbarFile, AReadOnlyFolderKeepsTheOldFile) {
    // Root writes into read-only folders: the write then runs in a child
    // that gives up root first.
    const fs::path folder = m_folder / "locked";
    fs::create_directories(folder);
    const fs::path file = folder / "old.rui";
    RuiWriteFile(file, "old bytes");
    // Group and others get the right to pass through the outer folder. Without it the child that
    // gave up root could not reach the locked folder, and the write would fail for the wrong
    // reason.
    fs::permissions(m_folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Reading and entering stay allowed, writing does not: no file can be created, renamed or
    // removed in this folder by a user without root rights.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Packs the result into a small number, because in the child the exit status is the only way
    // back to the test. The message counts too: a silent failure gives 2.
    const auto attempt = [&file]() -> int {
        zh::App::ClearPrintedTexts();
        const bool written = writeRhinoToolbarFile(QString::fromStdString(file.string()), RuiSmallSet());
        const bool told = RuiPrinted().find("was not written") != std::string::npos;
        return written ? 1 : told ? 0 : 2;
    };
    int outcome = -1;
    if (geteuid() == 0) {
        // Output still in the buffers would be copied into the child by the fork and could then be
        // printed twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            // The group goes first: once the user is no longer root, changing the group is not
            // permitted. If either call fails the child stops with 3, as a write done as root
            // would prove nothing.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
            // _exit ends the child at once, without exit handlers or static destructors, so it
            // does not go on as a second copy of the test program.
            _exit(attempt());
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status to read, so that is ruled out first.
        ASSERT_TRUE(WIFEXITED(status));
        outcome = WEXITSTATUS(status);
    } else {
        outcome = attempt();
    }
    EXPECT_EQ(outcome, 0) << "0: failure answered and told; 1: written; 2: not told; 3: could not give up root";
    // Write permission is given back before the checks, so that TearDown can remove the folder's
    // content.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(RuiReadFile(file), QByteArray("old bytes"));
    int files = 0;
    // Counts the regular files, which must be just old.rui. Together with its unchanged bytes this
    // shows that the failed write left nothing behind.
    for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1) << "no temporary file left";
}

TEST_F(ToolbarFile, ReplacingAFileWritesTheNewBytes) {
    const fs::path file = m_folder / "old.rui";
    RuiWriteFile(file, "old bytes");
    // Writes to the same name as the file above. The start of the result is checked, so old bytes
    // left in front, as an appending write would leave them, are noticed.
    const QByteArray written = Write(RuiSmallSet(), "old.rui");
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RhinoUI "));
}

TEST_F(ToolbarFile, TheDialogStepAnswersSuccessCancelOrFailure) {
    SaveToolbarsCommand command;
    command.records = RuiSmallSet();
    const fs::path target = m_folder / "chosen.rui";
    const fs::path folder = m_folder / "a-folder.rui";
    fs::create_directories(folder);
    // A macro answers the dialog.
    const struct {
        std::string answer;
        int result;
        bool written;
    } rows[] = {
        {"string \"" + target.string() + "\"", CRhinoCommand::success, true},
        {"!", CRhinoCommand::cancel, false},
        {"string \"\"", CRhinoCommand::cancel, false},
        {"string \"" + folder.string() + "\"", CRhinoCommand::failure, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        // The target is removed before each row, so its presence afterwards tells about this row
        // alone. Removing a file that is not there is no error.
        fs::remove(target);
        zh::App::ClearPrintedTexts();
        command.answer = -1;
        // The first macro line starts the command and the second answers its file question. The
        // macro succeeds for all rows, since the command answers success even when the save was
        // cancelled or failed.
        EXPECT_TRUE(zh::RunMacro("_TestSaveToolbars\n" + row.answer + "\n", "m"));
        EXPECT_EQ(command.answer, row.result);
        EXPECT_EQ(fs::exists(target), row.written);
        EXPECT_NE(RuiPrinted().find("file dialog \"Save rhino toolbar file\""), std::string::npos) << RuiPrinted();
    }
    // A person gets the file dialog: its parent, title, start folder and
    // filter; an empty answer is a cancel.
    struct Asked {
        // Records what the replaced dialog was asked and supplies its answer. The answer starts
        // empty, so the first call below is the cancelled one.
        QWidget* parent = nullptr;
        QString caption, folder, filter, answer;
        int calls = 0;
    } asked;
    // The replacement holds a reference to the local record, so the previous dialog is kept and
    // put back at the end of the test. Until then saving asks this function, as no macro is
    // running.
    const ZorToolbarSaveDialog previous =
        ZorSetToolbarSaveDialog([&asked](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
            ++asked.calls;
            asked.parent = parent;
            asked.caption = caption;
            asked.folder = folder;
            asked.filter = filter;
            return asked.answer;
        });
    EXPECT_EQ(saveRhinoToolbarFile(RuiSmallSet()), CRhinoCommand::cancel);
    EXPECT_EQ(asked.calls, 1);
    EXPECT_EQ(asked.parent, ZorUiQt::UiDlgParentWidget::dialogParent());
    EXPECT_EQ(asked.caption, "Save rhino toolbar file");
    EXPECT_EQ(asked.folder, QStandardPaths::writableLocation(QStandardPaths::DataLocation));
    EXPECT_EQ(asked.filter, "*.rui");
    asked.answer = QString::fromStdString(target.string());
    EXPECT_EQ(saveRhinoToolbarFile(RuiSmallSet()), CRhinoCommand::success);
    // The file saved through the dialog must equal one written directly from the same records, so
    // the dialog step adds nothing of its own.
    EXPECT_EQ(RuiReadFile(target), Write(RuiSmallSet(), "direct.rui"));
    ZorSetToolbarSaveDialog(previous);
}

TEST_F(ToolbarFile, ThePlugInsCommandsWithoutTheirLinkedPartnersAsButtonsOfTheirOwn) {
    ::unsetenv("ORVANE_LIGHT");
    // The real commands are registered and their UI commands made before the tool bars are
    // generated from them. GetInstance is called for its effect alone; its result is not used.
    RegisterCommands();
    ZorCreateUiCommandsZorPlugin::GetInstance();
    const fs::path target = m_folder / "all.rui";
    const ZorToolbarSaveDialog previous = ZorSetToolbarSaveDialog(
        [&target](QWidget*, const QString&, const QString&, const QString&) { return QString::fromStdString(target.string()); });
    EXPECT_EQ(ZorGenerateRhinoToolbars(), CRhinoCommand::success);
    // Put back right after the call, ahead of the assertions: one of them could leave the test
    // early, and the replacement refers to the local target path.
    ZorSetToolbarSaveDialog(previous);
    const RuiRead read = RuiParse(RuiReadFile(target));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // The linked pairs of the registration: the partner is reached only by
    // the right button of its first command, never a category button of its
    // own.
    std::map<QString, QString> partners;
    for (const ZorBaseCommand* command : ZorCommandList()) {
        if (const ZorBaseCommand* partner = command->GetPartner()) {
            // Maps the partner's script to the script of its first command. Both get the leading
            // exclamation mark that the macros carry, so they can be compared with the file
            // directly.
            partners["!" + QString::fromStdU16String(partner->EnglishCommandName())] =
                "!" + QString::fromStdU16String(command->EnglishCommandName());
        }
    }
    // With no pairs the loop below would pass without checking anything, so a minimum is required.
    ASSERT_GE(partners.size(), 4u);
    std::map<QString, QString> scriptOf;
    // Buttons name macros by GUID only, so this table leads from a button back to the script it
    // runs.
    for (const RuiMacroRead& m : read.macros) scriptOf[m.guid] = m.script;
    int rightsFound = 0;
    ASSERT_GE(read.bars.size(), 2u);
    // Begins at 1 because bar 0 holds all commands, and there the partners do have buttons of
    // their own.
    for (size_t b = 1; b < read.bars.size(); ++b) {
        for (const RuiItem& item : read.bars[b].items) {
            const QString left = scriptOf[item.left];
            EXPECT_EQ(partners.count(left), 0u) << left.toStdString() << " has a button of its own";
            // A right side may also run something that is no registered partner, such as a command
            // started by its path. Those are passed over and not counted.
            if (!item.right.isEmpty() && partners.count(scriptOf[item.right])) {
                EXPECT_EQ(partners.at(scriptOf[item.right]), left);
                ++rightsFound;
            }
        }
    }
    // No partner may be missing: for each pair in the table one right button must have been found
    // in the category bars.
    EXPECT_EQ(rightsFound, static_cast<int>(partners.size()));
}

// Host names and ids of the commands: "Zor" + English name, and the
// version-3 UUID of (plug-in GUID, UTF-8 name), checked against an MD5
// computed here by the RFC 4122 recipe and against values computed once by
// an independent UUID routine.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>

#include "host/plugin/ZorCommandNameStrategy.h"
#include "host/plugin/ZorPlugIn.h"
#include "model/document/HevKrHostUtilities.h"
#include "PlugInTestSupport.h"

namespace {

// RFC 4122 version 3: MD5 over the namespace's 16 bytes in network order and
// the name's bytes; then the version nibble 3 and the variant bits 10.
std::string ReferenceUuid3(const ON_UUID& ns, const QByteArray& name) {
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.append(static_cast<char>((ns.Data1 >> shift) & 0xFF));
    }
    bytes.append(static_cast<char>(ns.Data2 >> 8)).append(static_cast<char>(ns.Data2 & 0xFF));
    bytes.append(static_cast<char>(ns.Data3 >> 8)).append(static_cast<char>(ns.Data3 & 0xFF));
    for (unsigned char b : ns.Data4) {
        bytes.append(static_cast<char>(b));
    }
    QByteArray hash = QCryptographicHash::hash(bytes + name, QCryptographicHash::Md5);
    hash[6] = static_cast<char>((hash[6] & 0x0F) | 0x30);
    hash[8] = static_cast<char>((hash[8] & 0x3F) | 0x80);
    const QByteArray hex = hash.toHex().toUpper();
    return (hex.mid(0, 8) + "-" + hex.mid(8, 4) + "-" + hex.mid(12, 4) + "-" + hex.mid(16, 4) + "-" + hex.mid(20, 12))
        .toStdString();
}

ON_UUID PlugInGuid() { return ON_UuidFromString(kZorPlugInGuid); }

}  // namespace

TEST(CommandNaming, HostNameIsZorFollowedByTheName) {
    ZorBaseCommandNameStrategy strategy;
    EXPECT_EQ(strategy.CommandName(u"Fillet"), u"ZorFillet");
    EXPECT_EQ(strategy.CommandName(u""), u"Zor");
    // A translated name keeps its characters.
    EXPECT_EQ(strategy.CommandName(u"F\u00fcllung"), u"ZorF\u00fcllung");
}

TEST(CommandNaming, UuidIsVersion3OfThePlugInGuidAndTheUtf8Name) {
    const struct {
        const char16_t* name;
        const char* utf8;
    } cases[] = {
        {u"Fillet", "Fillet"},
        {u"ConnectChecker", "ConnectChecker"},
        {u"", ""},
        {u"F\u00fcllung", "F\xc3\xbcllung"},
        {u"\u5706", "\xe5\x9c\x86"},
        {u"\U0001F600x", "\xf0\x9f\x98\x80x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(PlugInTest::UuidText(ZorNameBasedUuid(PlugInGuid(), c.name)),
                  ReferenceUuid3(PlugInGuid(), QByteArray(c.utf8)));
    }
}

TEST(CommandNaming, UuidMatchesValuesOfAnIndependentRoutine) {
    // Computed once with Python's uuid.uuid3 in the plug-in's namespace.
    const struct {
        const char16_t* name;
        const char* expected;
    } cases[] = {
        {u"Fillet", "3D75E073-7EAB-3DDA-8C90-88AEDDB3F3F2"},
        {u"Modeling", "2757830E-4D47-3C7C-BB3C-9CAD34F5FF5B"},
        {u"Orvane", "4562402F-A732-3EE2-BB0E-237FEDDF17D6"},
        {u"ExportEDF", "3D5333B2-3FBC-3F0B-9785-3ED395D70226"},
        {u"F\u00fcllung", "C43DDB1B-C36D-3F5D-90EE-6DAA6A837E26"},
        {u"\u5706", "1BF4261E-B020-317F-AC98-47F4238206E7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlugInTest::UuidText(ZorNameBasedUuid(PlugInGuid(), c.name)), c.expected);
    }
}

TEST(CommandNaming, StrategyTakesTheNamespaceFromThePlugInUuid) {
    SetPlugInUuid(kZorPlugInGuid);
    ZorBaseCommandNameStrategy strategy;
    EXPECT_EQ(PlugInTest::UuidText(strategy.CommandUuid(u"Fillet")), "3D75E073-7EAB-3DDA-8C90-88AEDDB3F3F2");
    // Another namespace gives another id for the same name.
    SetPlugInUuid("00000000-0000-0000-0000-000000000001");
    EXPECT_NE(PlugInTest::UuidText(strategy.CommandUuid(u"Fillet")), "3D75E073-7EAB-3DDA-8C90-88AEDDB3F3F2");
    SetPlugInUuid(kZorPlugInGuid);
}

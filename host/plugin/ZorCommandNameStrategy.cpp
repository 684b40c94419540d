/*
 * Derives a command's host name and its id from the plain names, converting between the host's
 * UUID struct and Qt's field by field so that Qt can do the hashing.
 */
#include "host/plugin/ZorCommandNameStrategy.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include "model/document/HevKrHostUtilities.h"

namespace {

QUuid ToQUuid(const ON_UUID& id) {
    return QUuid(id.Data1, id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4],
                 id.Data4[5], id.Data4[6], id.Data4[7]);
}

ON_UUID FromQUuid(const QUuid& id) {
    ON_UUID out;
    out.Data1 = id.data1;
    out.Data2 = id.data2;
    out.Data3 = id.data3;
    for (int i = 0; i < 8; ++i) {
        out.Data4[i] = id.data4[i];
    }
    return out;
}

}  // namespace

ON_UUID ZorNameBasedUuid(const ON_UUID& nameSpace, const std::u16string& name) {
    const QString text = QString::fromUtf16(name.data(), static_cast<int>(name.size()));
    // QUuid hashes the namespace in RFC 4122 (big-endian field) order.
    return FromQUuid(QUuid::createUuidV3(ToQUuid(nameSpace), text.toUtf8()));
}

// The macro for ZorUndoRedoToggle in the UI command table spells out this prefix, so the two must
// change together.
std::u16string ZorBaseCommandNameStrategy::CommandName(const std::u16string& name) { return u"Zor" + name; }

// The same English name gives the same id in each session; renaming a command gives it a new one.
ON_UUID ZorBaseCommandNameStrategy::CommandUuid(const std::u16string& name) {
    return ZorNameBasedUuid(GetPlugInUuid(), name);
}

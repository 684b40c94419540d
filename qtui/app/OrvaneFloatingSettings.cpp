/*
 * Converts stored variants to points, ints and bools by looking at their type first, and writes a
 * value back only when it differs from the stored one. The three readers touch their output only
 * when they return true, so a caller can preset a default and ignore the result. For types other
 * than bool and text, readBool() relies on readInt().
 */
#include "qtui/app/OrvaneFloatingSettings.h"

#include <QPoint>
#include <QString>

#include <cmath>

namespace OrvaneFloatingSettings {

bool readPoint(const QVariant& value, QPointF* point)
{
    QPointF p;
    if (value.userType() == QMetaType::QPointF) {
        p = value.toPointF();
    } else if (value.userType() == QMetaType::QPoint) {
        p = QPointF(value.toPoint());
    } else {
        return false;
    }
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
        return false;
    }
    *point = p;
    return true;
}

bool readInt(const QVariant& value, int* number)
{
    bool ok = false;
    int n = 0;
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        n = value.toInt(&ok);
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        n = value.toString().trimmed().toInt(&ok);
        break;
    // Doubles, bools and invalid variants end here; a text such as "12 px" fails in toInt()
    // instead.
    default:
        return false;
    }
    if (ok) {
        *number = n;
    }
    return ok;
}

bool readBool(const QVariant& value, bool* flag)
{
    if (value.userType() == QMetaType::Bool) {
        *flag = value.toBool();
        return true;
    }
    if (value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1")) {
            *flag = true;
            return true;
        }
        if (text == QLatin1String("false") || text == QLatin1String("0")) {
            *flag = false;
            return true;
        }
        // Other text never reaches readInt(): the text "2" is refused, while a stored integer 2
        // reads as true below.
        return false;
    }
    int n = 0;
    if (readInt(value, &n)) {
        *flag = n != 0;
        return true;
    }
    return false;
}

void writeValue(QSettings& settings, const QString& key, const QVariant& value)
{
    const QVariant stored = settings.value(key);
    bool same = false;
    if (stored.isValid()) {
        if (stored.userType() == value.userType()) {
            same = stored == value;
        } else if (stored.userType() == QMetaType::QString && value.canConvert<QString>()) {
            const QString text = value.toString();
            // A stored "true" matches the bool true and is left alone, but "1" differs as text and
            // is rewritten. An empty text proves nothing, so it counts as different.
            same = !text.isEmpty() && stored.toString() == text;
        }
    }
    if (!same) settings.setValue(key, value);
}

}  // namespace OrvaneFloatingSettings

// Reading the stored state of the floating windows back strictly: a value
// that is not of the expected kind (an edited or damaged settings store)
// counts as absent, so the caller keeps its default.
//
// The settings file answers stored numbers and booleans as text, so text is
// accepted where it reads exactly as the value.
#pragma once

#include <QPointF>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace OrvaneFloatingSettings {

// A finite point (QPointF or QPoint).
bool readPoint(const QVariant& value, QPointF* point);
// An int, or a text holding just one.
bool readInt(const QVariant& value, int* number);
// A bool, or "true"/"false"/"1"/"0" (any case, blanks around allowed).
bool readBool(const QVariant& value, bool* flag);

// Stores the value unless the store holds it already (as the same value, or
// as the text the settings file answers for it): every change is a durable
// save of the whole settings file, and leaving the workbench writes every
// floating window's state.
void writeValue(QSettings& settings, const QString& key, const QVariant& value);

}  // namespace OrvaneFloatingSettings

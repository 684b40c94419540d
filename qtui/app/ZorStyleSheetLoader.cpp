/*
 * Turns a style sheet file, or a template plus an INI palette, into the style sheet of the running
 * application. Both apply functions read through readTextFile, where empty text is the signal to
 * leave the current sheet alone. For a template, substituteSettings loads the keys and values,
 * walks the graph of which value names which key, and starts filling placeholders once that walk
 * has found no cycle or overlong chain. Unreadable files and refused template fills end in
 * ReportFileError, which picks its outlet from a process-wide function that setFileErrorReporter
 * replaces.
 */
#include "qtui/app/ZorStyleSheetLoader.h"

#include "qtui/widgets/ZorUserFile.h"
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QMessageBox>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QtDebug>

#include <algorithm>
#include <functional>
#include <vector>

#include "qtui/app/ZorQtResources.h"

namespace ZorUiQt {
namespace {

FileErrorReporter& Reporter()
{
    // Built on the first call, so a reporter can be installed even from another file's static
    // initialisation.
    static FileErrorReporter reporter;
    return reporter;
}

bool CanShowModalBox()
{
    // The cast gives null both for no application at all and for a plain QCoreApplication; neither
    // can show widgets.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ReportFileError(const QString& title, const QString& text)
{
    // An empty std::function tests false, which is how installing an empty reporter brings the
    // default back.
    if (Reporter()) {
        Reporter()(title, text);
        return;
    }
    if (!CanShowModalBox()) {
        qWarning().noquote() << title + QLatin1String(": ") + text;
        return;
    }
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
    box.exec();
}

void SetApplicationStyleSheet(const QString& sheet)
{
    // setStyleSheet belongs to QApplication, so under a QCoreApplication the call is dropped
    // silently.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(sheet);
}

}  // namespace

void setFileErrorReporter(FileErrorReporter reporter)
{
    Reporter() = std::move(reporter);
}

QString readTextFile(const QString& path)
{
    EnsureOrvaneResources();
    QByteArray bytes;
    QString why;
    if (!zorqt::readUserFile(path, zorqt::kMaxStyleSheetBytes, "style sheet", bytes, why)) {
        ReportFileError(QStringLiteral("error"), why);
        // Callers see the same empty text for a failed read and for an empty file; the difference
        // lies in the report made above.
        return QString();
    }
    return QString::fromUtf8(bytes);
}

bool substituteSettings(const QString& text, const QString& iniPath, QString& result, QString& error)
{
    EnsureOrvaneResources();
    result = text;
    error.clear();
    QSettings settings(iniPath, QSettings::IniFormat);
    QStringList keys;
    QStringList values;
    // Keys inside an INI section come back as "section/key", so their placeholder is
    // "$section/key$".
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        if (!value.canConvert<QString>()) {
            qWarning() << "setting" << key << "has no valid string";
            continue;
        }
        keys.push_back(key);
        values.push_back(value.toString());
    }
    // Values may name other keys, which the later replacements fill in: a
    // key that names itself through others never ends, and chains of keys
    // each naming the next several times multiply the text. Both are
    // refused before anything is filled.
    const int n = keys.size();
    // The keys a value names: the texts between its consecutive "$" looked
    // up by name (a key holding a "$" itself is still bounded by the size
    // check below).
    QHash<QString, int> index;
    for (int i = 0; i < n; ++i) index.insert(keys[i], i);
    std::vector<std::vector<int>> names(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const QString& v = values[i];
        QSet<int> seen;
        // The closing "$" of one name is tried again as the opening of the next, because the text
        // alone does not tell which is which. In "$a$b$" both "a" and "b" are looked up.
        for (int at = v.indexOf(QLatin1Char('$')); at >= 0;) {
            const int next = v.indexOf(QLatin1Char('$'), at + 1);
            if (next < 0) break;
            const auto found = index.constFind(v.mid(at + 1, next - at - 1));
            // A key named twice by one value gives one edge: repetition does not change depth or
            // cycles, and the size check counts the occurrences.
            if (found != index.constEnd() && !seen.contains(*found)) {
                seen.insert(*found);
                names[static_cast<size_t>(i)].push_back(*found);
            }
            at = next;
        }
    }
    // Depth first: 0 unvisited, 1 on the path, 2 done with its depth known.
    std::vector<int> state(static_cast<size_t>(n), 0), depth(static_cast<size_t>(n), 1);
    std::vector<int> path;
    // Held in a std::function so that the lambda can call itself. On false the path and states are
    // left as they are, since the whole substitution stops there.
    const std::function<bool(int)> visit = [&](int k) {
        state[static_cast<size_t>(k)] = 1;
        path.push_back(k);
        // With the limit at 8, the ninth key on the path stops the walk.
        if (static_cast<int>(path.size()) > kMaxSubstitutionDepth) {
            // Said before the descent goes on: a chain of a thousand keys
            // must not run the stack out.
            error = QStringLiteral("the palette's key %1 names keys more than %2 deep")
                        .arg(keys[path.front()])
                        .arg(kMaxSubstitutionDepth);
            return false;
        }
        for (int j : names[static_cast<size_t>(k)]) {
            // State 1 means j is an ancestor of k or k itself. If a names b and b names a, the
            // walk a, b meets a again and reports "a -> b -> a"; the search in path drops the keys
            // that merely led to the cycle.
            if (state[static_cast<size_t>(j)] == 1) {
                QStringList cycle;
                for (auto it = std::find(path.begin(), path.end(), j); it != path.end(); ++it) cycle << keys[*it];
                cycle << keys[j];
                error = QStringLiteral("the palette's keys name each other in a cycle (%1)")
                            .arg(cycle.join(QStringLiteral(" -> ")));
                return false;
            }
            if (state[static_cast<size_t>(j)] == 0 && !visit(j)) return false;
            // A key naming nothing has depth 1, a key naming that one has 2, and so on; the
            // deepest named key decides.
            depth[static_cast<size_t>(k)] = std::max(depth[static_cast<size_t>(k)], depth[static_cast<size_t>(j)] + 1);
        }
        path.pop_back();
        state[static_cast<size_t>(k)] = 2;
        // Needed besides the path check, because finished keys are not walked again. If j is
        // already done with depth 8, a key k naming it has a path of one entry but a depth of 9.
        if (depth[static_cast<size_t>(k)] > kMaxSubstitutionDepth) {
            error = QStringLiteral("the palette's key %1 names keys %2 deep (at most %3)")
                        .arg(keys[k])
                        .arg(depth[static_cast<size_t>(k)])
                        .arg(kMaxSubstitutionDepth);
            return false;
        }
        return true;
    };
    // Each unvisited key starts a walk, since the graph may fall into separate parts and a cycle
    // can sit in one that no other key leads to.
    for (int k = 0; k < n; ++k)
        if (state[static_cast<size_t>(k)] == 0 && !visit(k)) {
            result = text;
            return false;
        }
    for (int k = 0; k < n; ++k) {
        const QString placeholder = QStringLiteral("$%1$").arg(keys[k]);
        const qint64 count = result.count(placeholder, Qt::CaseSensitive);
        if (count == 0) continue;
        // Computed before replacing, so an oversized text is never built. Three "$fg$" (4
        // characters) filled with "#ffffff" (7) add 3 * (7 - 4) = 9; a shorter value makes the sum
        // negative and the text shrinks. The 64-bit count keeps the product from overflowing an
        // int.
        const qint64 size = result.size() + count * (static_cast<qint64>(values[k].size()) - placeholder.size());
        if (size > kMaxSubstitutedSize) {
            error = QStringLiteral("the style sheet filled from the palette would hold more than %1 characters "
                                   "(at key %2)")
                        .arg(kMaxSubstitutedSize)
                        .arg(keys[k]);
            // Earlier rounds may already have filled some keys, so the half-filled text is thrown
            // away.
            result = text;
            return false;
        }
        result.replace(placeholder, values[k], Qt::CaseSensitive);
    }
    return true;
}

QString substituteSettings(const QString& text, const QString& iniPath)
{
    QString result, error;
    // No early return is needed: after a refusal result already holds the unfilled text.
    if (!substituteSettings(text, iniPath, result, error)) qWarning().noquote() << error + QLatin1String(": ") + iniPath;
    return result;
}

void applyStyleSheetFile(const QString& path)
{
    const QString text = readTextFile(path);
    if (!text.isEmpty()) SetApplicationStyleSheet(text);
}

void applyStyleSheetTemplate(const QString& templatePath, const QString& iniPath)
{
    const QString text = readTextFile(templatePath);
    if (text.isEmpty()) return;
    QString sheet, error;
    if (!substituteSettings(text, iniPath, sheet, error)) {
        // The style sheet in force stays.
        ReportFileError(QStringLiteral("error"), error + QLatin1String(": ") + iniPath);
        return;
    }
    SetApplicationStyleSheet(sheet);
}

}  // namespace ZorUiQt

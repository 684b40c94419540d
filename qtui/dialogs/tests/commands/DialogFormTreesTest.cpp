// The widget tree of every dialog both registries make, written out as
// text and compared with the tree kept in tests/trees: object names,
// classes, parents, where each widget sits in its parent's layout, the
// size policies, margins, spacings and texts, and the focus chain. The
// bindings, the style sheets and the tests find widgets by their names, so
// a form moved from code into a Designer file must build exactly the tree
// it built before.
//
// ORVANE_UPDATE_FORM_TREES=1 writes the trees instead of comparing them
// (only by hand, after reading the difference).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QSet>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTextStream>
#include <QWidget>

#include <set>
#include <string>

#include "qtui/app/ZorUiDialogBase.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"

namespace {

QString PolicyName(QSizePolicy::Policy policy)
{
    switch (policy) {
    case QSizePolicy::Fixed: return QStringLiteral("Fixed");
    case QSizePolicy::Minimum: return QStringLiteral("Minimum");
    case QSizePolicy::Maximum: return QStringLiteral("Maximum");
    case QSizePolicy::Preferred: return QStringLiteral("Preferred");
    case QSizePolicy::MinimumExpanding: return QStringLiteral("MinimumExpanding");
    case QSizePolicy::Expanding: return QStringLiteral("Expanding");
    case QSizePolicy::Ignored: return QStringLiteral("Ignored");
    }
    return QString::number(int(policy));
}

QString Policy(const QSizePolicy& p)
{
    QString text = PolicyName(p.horizontalPolicy()) + QLatin1Char('/') + PolicyName(p.verticalPolicy());
    if (p.horizontalStretch() != 0 || p.verticalStretch() != 0)
        text += QStringLiteral(" stretch %1/%2").arg(p.horizontalStretch()).arg(p.verticalStretch());
    if (p.hasHeightForWidth()) text += QStringLiteral(" hfw");
    return text;
}

QString Size(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

QString Quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString Name(const QObject* object)
{
    return object->objectName().isEmpty() ? QStringLiteral("<unnamed>") : object->objectName();
}

// Internal parts of Qt's own widgets (a spin box's line edit, a scroll
// area's viewport) are Qt's, not the form's.
bool IsQtInternal(const QObject* object) { return object->objectName().startsWith(QLatin1String("qt_")); }

// Where the item of the widget or layout sits in the layout.
QString LayoutPosition(QLayout* layout, int index)
{
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        return QStringLiteral("cell %1,%2 span %3,%4").arg(row).arg(column).arg(rowSpan).arg(columnSpan);
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = 0;
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        form->getItemPosition(index, &row, &role);
        const char* roles[] = {"label", "field", "spanning"};
        return QStringLiteral("row %1 %2").arg(row).arg(QLatin1String(roles[int(role)]));
    }
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        return QStringLiteral("at %1 stretch %2").arg(index).arg(box->stretch(index));
    return QStringLiteral("at %1").arg(index);
}

class TreeWriter {
public:
    explicit TreeWriter(QString& out) : m_out(out) {}

    void widget(QWidget* w, int depth)
    {
        QString line = indent(depth) + QLatin1String(w->metaObject()->className()) + QLatin1Char(' ') + Name(w);
        line += QStringLiteral(" policy ") + Policy(w->sizePolicy());
        if (w->minimumSize() != QSize(0, 0)) line += QStringLiteral(" min ") + Size(w->minimumSize());
        if (w->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
            line += QStringLiteral(" max ") + Size(w->maximumSize());
        if (w->isWindow() || depth == 0) line += QStringLiteral(" size ") + Size(w->size());
        if (w->isHidden()) line += QStringLiteral(" hidden");
        if (!w->isEnabled()) line += QStringLiteral(" disabled");
        if (w->focusPolicy() != Qt::NoFocus) line += QStringLiteral(" focus %1").arg(int(w->focusPolicy()));
        put(line);
        texts(w, depth + 1);
        if (QLayout* layout = w->layout()) this->layout(layout, depth + 1);
        children(w, depth + 1);
        m_written.insert(w);
    }

    // The children not yet written. Qt's internal parts are not written
    // themselves, but what the form put into them is: a tab widget's pages,
    // a scroll area's content.
    void children(QWidget* w, int depth)
    {
        for (QObject* child : w->children()) {
            if (child == w->layout()) continue;
            auto* cw = qobject_cast<QWidget*>(child);
            if (IsQtInternal(child)) {
                if (cw) children(cw, depth);
                continue;
            }
            if (cw) {
                // Widgets in a layout are written where the layout holds them.
                if (!m_written.count(cw)) widget(cw, depth);
            } else if (!qobject_cast<QLayout*>(child)) {
                put(indent(depth) + QStringLiteral("object ") + QLatin1String(child->metaObject()->className()) +
                    QLatin1Char(' ') + Name(child));
            }
        }
    }

    void layout(QLayout* layout, int depth)
    {
        const QMargins m = layout->contentsMargins();
        put(indent(depth) + QLatin1String(layout->metaObject()->className()) + QLatin1Char(' ') + Name(layout) +
             QStringLiteral(" margins %1,%2,%3,%4 spacing %5")
                 .arg(m.left())
                 .arg(m.top())
                 .arg(m.right())
                 .arg(m.bottom())
                 .arg(layout->spacing()));
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            const QString where = indent(depth + 1) + QStringLiteral("[") + LayoutPosition(layout, i) + QStringLiteral("]");
            if (QWidget* w = item->widget()) {
                put(where);
                m_written.insert(w);
                widget(w, depth + 2);
            } else if (QLayout* inner = item->layout()) {
                put(where);
                this->layout(inner, depth + 2);
            } else if (QSpacerItem* spacer = item->spacerItem()) {
                put(where + QStringLiteral(" spacer ") + Size(spacer->sizeHint()) + QLatin1Char(' ') +
                     Policy(spacer->sizePolicy()));
            }
        }
    }

private:
    static QString indent(int depth) { return QString(2 * depth, QLatin1Char(' ')); }
    void put(const QString& line) { m_out += line + QLatin1Char('\n'); }

    // The texts a form sets: label and button texts, titles, tool tips and
    // style sheets, as the English catalogue gives them.
    void texts(QWidget* w, int depth)
    {
        auto add = [&](const char* what, const QString& text) {
            if (!text.isEmpty()) put(indent(depth) + QLatin1String(what) + QLatin1Char(' ') + Quoted(text));
        };
        if (auto* label = qobject_cast<QLabel*>(w)) add("text", label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            add("text", button->text());
            // Whether it has an icon: which one a button shows may follow the
            // state of what it is bound to, which is the dialog's, not the form's.
            if (!button->icon().isNull()) put(indent(depth) + QStringLiteral("icon"));
        }
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) add("item", combo->itemText(i));
        if (auto* group = qobject_cast<QGroupBox*>(w)) add("title", group->title());
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i) add("tab", tabs->tabText(i));
        if (w->isWindow() || w->parentWidget() == nullptr) add("windowTitle", w->windowTitle());
        add("toolTip", w->toolTip());
        add("styleSheet", w->styleSheet());
    }

    QString& m_out;
    std::set<const QWidget*> m_written;
};

QString FocusChain(QWidget* root)
{
    QString out = QStringLiteral("focus chain:\n");
    QWidget* w = root;
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (w == nullptr || w == root) break;
        if (w->focusPolicy() & Qt::TabFocus && !IsQtInternal(w))
            out += QStringLiteral("  ") + Name(w) + QLatin1Char('\n');
    }
    return out;
}

QString TreeOf(QWidget* dialog)
{
    QString out;
    TreeWriter(out).widget(dialog, 0);
    return out + FocusChain(dialog);
}

QString FixturePath(const std::string& registered, bool reduced)
{
    return QStringLiteral(QTUI_DIALOGS_TREES "/") + QString::fromStdString(registered) +
           (reduced ? QStringLiteral(".lite.txt") : QStringLiteral(".txt"));
}

class DialogFormTrees : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtDialogCommandTest::QtApp();
        UseProcessOwnSettingsFolder();
    }
};

TEST_F(DialogFormTrees, EveryDialogBuildsTheTreeItsFixtureHolds)
{
    const bool update = qEnvironmentVariableIntValue("ORVANE_UPDATE_FORM_TREES") == 1;
    // The lookups of an empty description report every name missing.
    ZorUiQt::CmdDlgMissingParameterReporter previous =
        ZorUiQt::setCmdDlgMissingParameterReporter([](const QString&, const QString&, const QString&) {});
    int compared = 0;
    for (const bool reduced : {false, true}) {
        ZorUiQt::UiDialogRegistry& registry = reduced ? UiDlgFactoryLiteQt::Registry() : UiDlgFactoryQt::Registry();
        for (auto& [name, creator] : registry) {
            SCOPED_TRACE(name + (reduced ? " (reduced)" : ""));
            HevKrUiDlgDescription description;
            ZorUiQt::UiDialogBase* dialog = creator->create(&description, nullptr, nullptr);
            ASSERT_NE(dialog, nullptr);
            const QString tree = TreeOf(dialog);
            delete dialog;
            QFile file(FixturePath(name, reduced));
            if (update) {
                QDir().mkpath(QFileInfo(file).absolutePath());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(tree.toUtf8());
                continue;
            }
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no tree kept in " << file.fileName().toStdString();
            const QString kept = QString::fromUtf8(file.readAll());
            if (kept != tree) {
                // The first line that differs, with the lines around it.
                const QStringList a = kept.split(QLatin1Char('\n')), b = tree.split(QLatin1Char('\n'));
                int i = 0;
                while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
                ADD_FAILURE() << "the tree differs from " << file.fileName().toStdString() << " at line " << i + 1
                              << "\n  kept:  " << (i < a.size() ? a[i].toStdString() : "<end>")
                              << "\n  built: " << (i < b.size() ? b[i].toStdString() : "<end>");
            }
            ++compared;
        }
    }
    ZorUiQt::setCmdDlgMissingParameterReporter(previous);
    if (!update) {
        EXPECT_GT(compared, 0);
    }
}

// The writer itself: a small form whose tree is known line by line, so a
// writer that left out layout positions or texts would be seen here and
// not only as fixtures that never fail.
TEST_F(DialogFormTrees, TheWriterNamesPositionsPoliciesAndTexts)
{
    QWidget form;
    form.setObjectName(QStringLiteral("form"));
    auto* grid = new QGridLayout(&form);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setContentsMargins(1, 2, 3, 4);
    grid->setSpacing(5);
    auto* label = new QLabel(QStringLiteral("Radius"), &form);
    label->setObjectName(QStringLiteral("label"));
    grid->addWidget(label, 1, 0, 1, 2);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("row"));
    grid->addLayout(row, 0, 1);
    row->addStretch(3);
    auto* inner = new QWidget(&form);
    inner->setObjectName(QStringLiteral("inner"));
    inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    inner->setToolTip(QStringLiteral("Tip"));
    row->addWidget(inner);

    const QString tree = TreeOf(&form);
    EXPECT_TRUE(tree.contains(QStringLiteral("QGridLayout grid margins 1,2,3,4 spacing 5"))) << tree.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("[cell 1,0 span 1,2]\n      QLabel label"))) << tree.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("text \"Radius\""))) << tree.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("[cell 0,1 span 1,1]\n      QHBoxLayout row"))) << tree.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("[at 0 stretch 3] spacer"))) << tree.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("[at 1 stretch 0]\n          QWidget inner policy Expanding/Fixed")))
        << tree.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("toolTip \"Tip\""))) << tree.toStdString();
    // Each widget once, though it is both a child and a layout item.
    EXPECT_EQ(tree.count(QStringLiteral("QWidget inner")), 1);

    // What a form puts into Qt's own parts is written: a tab widget's pages
    // and what they hold.
    QTabWidget tabs;
    tabs.setObjectName(QStringLiteral("tabs"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageOne"));
    auto* onPage = new QLabel(QStringLiteral("On the page"), page);
    onPage->setObjectName(QStringLiteral("labelOnPage"));
    tabs.addTab(page, QStringLiteral("One"));
    const QString tabTree = TreeOf(&tabs);
    EXPECT_TRUE(tabTree.contains(QStringLiteral("QWidget pageOne"))) << tabTree.toStdString();
    EXPECT_TRUE(tabTree.contains(QStringLiteral("QLabel labelOnPage"))) << tabTree.toStdString();
    EXPECT_FALSE(tabTree.contains(QStringLiteral("qt_tabwidget"))) << tabTree.toStdString();
}

// Every figure a dialog's result row shows says what it is: its caption
// stands before it as its buddy, or the box's title names the single figure
// of the box.
TEST_F(DialogFormTrees, EveryResultFigureOfEveryDialogHasItsCaption)
{
    ZorUiQt::CmdDlgMissingParameterReporter previous =
        ZorUiQt::setCmdDlgMissingParameterReporter([](const QString&, const QString&, const QString&) {});
    int figures = 0;
    for (const bool reduced : {false, true}) {
        ZorUiQt::UiDialogRegistry& registry = reduced ? UiDlgFactoryLiteQt::Registry() : UiDlgFactoryQt::Registry();
        for (auto& [name, creator] : registry) {
            SCOPED_TRACE(name + (reduced ? " (reduced)" : ""));
            HevKrUiDlgDescription description;
            ZorUiQt::UiDialogBase* dialog = creator->create(&description, nullptr, nullptr);
            ASSERT_NE(dialog, nullptr);
            for (ZorUiQt::ZorToleranceFrame* frame : dialog->findChildren<ZorUiQt::ZorToleranceFrame*>()) {
                const QList<ZorUiQt::ZorLabel*> values = frame->findChildren<ZorUiQt::ZorLabel*>();
                QSet<const QWidget*> captioned;
                for (const QLabel* label : frame->findChildren<QLabel*>()) {
                    if (label->buddy() && !label->text().trimmed().isEmpty()) captioned.insert(label->buddy());
                }
                for (const ZorUiQt::ZorLabel* value : values) {
                    ++figures;
                    const bool named = captioned.contains(value) ||
                                       (values.size() == 1 && !frame->boxTitle().trimmed().isEmpty());
                    EXPECT_TRUE(named) << frame->objectName().toStdString() << " holds a figure without a caption";
                }
            }
            delete dialog;
        }
    }
    ZorUiQt::setCmdDlgMissingParameterReporter(previous);
    EXPECT_GE(figures, 20);
}

}  // namespace

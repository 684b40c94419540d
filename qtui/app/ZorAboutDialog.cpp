/*
 * Builds the whole About box in the constructor: a form of label rows, three text tabs and the
 * buttons. The version, build time and build hash come from the caller's RynVersionInfo, which is
 * read there and not kept, while the plug-in path comes from GetPlugInFolder().
 * EnsureOrvaneResources() runs first, before the ":/docs" documents are read near the end. The two
 * static text functions do the formatting and need no dialog.
 */
#include "qtui/app/ZorAboutDialog.h"

#include "qtui/widgets/ZorUserFile.h"
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "framework/HevKrTrace.h"
#include "qtui/app/RynVersionInfo.h"
#include "qtui/app/ZorQtResources.h"

namespace ZorUiQt {
namespace {

// The texts of the form translate in the form's context.
QString FormText(const char* text)
{
    // tr() would search under the class's full name, ZorUiQt::AboutDialog, so texts filed under
    // the plain name need this explicit context.
    return QCoreApplication::translate("AboutDialog", text);
}

QString FromWide(const char16_t* text)
{
    // Without a length, fromUtf16() reads up to the terminating zero; a null pointer gives an
    // empty text instead.
    return text ? QString::fromUtf16(text) : QString();
}

// The caller makes the value label, so a row can hold a subclass such as AboutPathLabel; it comes
// back for the caller to fill.
QLabel* AddRow(QWidget* owner, QFormLayout* form, const char* labelName, const QString& caption,
               const char* valueName, QLabel* value)
{
    auto* label = new QLabel(caption, owner);
    label->setObjectName(QLatin1String(labelName));
    value->setObjectName(QLatin1String(valueName));
    form->addRow(label, value);
    return value;
}

QTextBrowser* AddDocumentTab(QTabWidget* tabs, const char* tabName, const char* layoutName,
                             const char* browserName, const QString& caption)
{
    auto* tab = new QWidget;
    tab->setObjectName(QLatin1String(tabName));
    auto* layout = new QHBoxLayout(tab);
    layout->setObjectName(QLatin1String(layoutName));
    auto* browser = new QTextBrowser(tab);
    browser->setObjectName(QLatin1String(browserName));
    layout->addWidget(browser);
    tabs->addTab(tab, caption);
    return browser;
}

// A document that cannot be opened leaves its tab empty.
void LoadDocument(QTextBrowser* browser, const QString& path)
{
    QByteArray bytes;
    QString why;
    if (!zorqt::readUserFile(path, zorqt::kMaxTextBytes, "text", bytes, why)) return;
    // setText() guesses between HTML and plain text from the content, so either kind of document
    // shows.
    browser->setText(QString::fromUtf8(bytes));
}

}  // namespace

AboutPathLabel::AboutPathLabel(QWidget* parent) : QLabel(parent) {}

QString AboutPathLabel::shownText() const
{
    // Measures against contentsRect(), the same rectangle paintEvent() draws into, so the elision
    // matches what is painted. The full path stays in text().
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

// QLabel would ask for room for the full text, and a long path would then keep the dialog from
// being made narrower.
QSize AboutPathLabel::minimumSizeHint() const
{
    // Any width will do: the text is elided to fit.
    return QSize(0, QLabel::minimumSizeHint().height());
}

// Replaces QLabel's own painting, which would cut the text off at the edge; the colour still
// follows the palette.
void AboutPathLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment()), shownText());
}

AboutDialog::AboutDialog(const RynVersionInfo& info, QWidget* parent) : QDialog(parent)
{
    EnsureOrvaneResources();
    setObjectName(QStringLiteral("AboutDialog"));
    resize(377, 366);

    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));

    auto* product = new QLabel(QStringLiteral("Orvane"), this);
    product->setObjectName(QStringLiteral("labelProductName"));
    QFont font = product->font();
    font.setPointSize(16);
    product->setFont(font);
    vertical->addWidget(product);

    auto* form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    vertical->addLayout(form);

    const Qt::TextInteractionFlags selectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    QLabel* version = AddRow(this, form, "label_6", FormText("Version number"), "labelVersionNumber", new QLabel(this));
    version->setText(FromWide(info.m_version));
    version->setTextInteractionFlags(selectable);

    QLabel* day = AddRow(this, form, "label_7", FormText("Build day"), "labelBuildDay", new QLabel(this));
    day->setText(buildDayText(info.m_buildTime));
    day->setTextInteractionFlags(selectable);

    QLabel* hash = AddRow(this, form, "label_8", FormText("Build number"), "labelVersionHash", new QLabel(this));
    hash->setText(buildNumberText(FromWide(info.m_buildHash)));
    hash->setTextInteractionFlags(selectable | Qt::LinksAccessibleByMouse);

    QLabel* path = AddRow(this, form, "label_2", FormText("Plugin path"), "labelPluginPath", new AboutPathLabel(this));
    const std::u16string& folder = GetPlugInFolder();
    path->setText(QString::fromUtf16(folder.data(), static_cast<int>(folder.size())));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    path->update();

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabWidget"));
    vertical->addWidget(tabs);
    QTextBrowser* license = AddDocumentTab(tabs, "tab", "horizontalLayout", "licensesBox", FormText("Orvane License"));
    QTextBrowser* offer = AddDocumentTab(tabs, "tab_3", "horizontalLayout_3", "licensesBoxWrittenOffer",
                                         FormText("Written Offer"));
    QTextBrowser* oss = AddDocumentTab(tabs, "tab_2", "horizontalLayout_2", "licensesBoxThirdParty", FormText("OSDF"));
    tabs->setCurrentIndex(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    vertical->addWidget(buttons);
    // OK ends in close(), not accept(), so a modal exec() returns Rejected.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::close);

    QMetaObject::connectSlotsByName(this);

    setWindowTitle(tr("About %1").arg(QStringLiteral("Orvane")));

    LoadDocument(license, QStringLiteral(":/docs/license.html"));
    LoadDocument(oss, QStringLiteral(":/docs/license_oss.html"));
    LoadDocument(offer, QStringLiteral(":/docs/written_offer.html"));

    // The help role keeps this click from closing the box: it does not emit accepted().
    QPushButton* aboutQt = buttons->addButton(tr("About Qt"), QDialogButtonBox::HelpRole);
    aboutQt->setObjectName(QStringLiteral("aboutQtButton"));
    connect(aboutQt, &QPushButton::clicked, qApp, &QApplication::aboutQt);
}

AboutDialog::~AboutDialog() = default;

// For example, 1643109155 gives "2022-01-25 11:12 UTC": the seconds are dropped, not rounded. Zero
// gives "1970-01-01 00:00 UTC". The widening to 64 bits keeps times past January 2038 positive.
QString AboutDialog::buildDayText(std::uint32_t secondsSince1970)
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(secondsSince1970), Qt::UTC);
    // ISO 8601 reads the same in every language: a short locale form gives
    // two-digit years and the day and month in the order of one country.
    return utc.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" UTC");
}

// "0123456789ab" becomes "01234567"; a shorter hash, also an empty one, comes back whole.
QString AboutDialog::buildNumberText(const QString& hash)
{
    return hash.left(8);
}

}  // namespace ZorUiQt

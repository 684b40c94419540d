/*
 * Wraps Qt's widget-based file dialog behind two blocking calls, getFileName and getDirectory.
 * Both run configure, which copies the caller's settings into the dialog, and then run, which
 * executes it and returns the first selected path. When the settings carry a preview service, one
 * icon provider built on it feeds both the dialog's icons and the side pane. The pane is driven by
 * the dialog's currentChanged signal: updatePreview asks the provider for the entry and hands its
 * image to the preview widget and its text to the label.
 */
#include "qtui/app/ZorFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include "interaction/tools/HevKrUiServiceWindows.h"
#include "qtui/app/ZorUiDlgParentWidget.h"
#include "qtui/widgets/ZorFileIconProvider.h"

namespace {

// The length goes along with the data, so the conversion does not look for a terminating zero.
QString fromWide(const HevKrWString& text) { return QString::fromUtf16(text.GetData(), text.GetLength()); }

// Fits the source into the size with its proportions kept: 400 by 100 into 200 by 200 gives 200 by
// 50. A null source or an empty size gives a null pixmap, which paintEvent takes as nothing to
// draw.
QPixmap scaledTo(const QPixmap& source, const QSize& size) {
    if (source.isNull() || size.isEmpty()) {
        return QPixmap();
    }
    return source.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
}

}  // namespace

// ---- preview

ZorFileDialogPreview::ZorFileDialogPreview(QWidget* parent) : QWidget(parent) { setMinimumSize(200, 200); }

void ZorFileDialogPreview::setSource(const QPixmap& pixmap) {
    m_source = pixmap;
    // The scaled copy is made here and in resizeEvent, so that painting only has to copy pixels.
    m_scaled = scaledTo(m_source, size());
    repaint();
}

void ZorFileDialogPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Scaled again from the source, not from the last scaled copy: a pane made small and then
    // large again would otherwise stay blurred.
    m_scaled = scaledTo(m_source, size());
    repaint();
}

void ZorFileDialogPreview::paintEvent(QPaintEvent* event) {
    if (m_scaled.isNull()) {
        return;
    }
    QPainter painter(this);
    // The image sits unscaled at the top left corner, so one rectangle serves as both target and
    // source. Cutting it to the pixmap keeps the source part inside the image.
    const QRect exposed = event->rect().intersected(m_scaled.rect());
    painter.drawPixmap(exposed, m_scaled, exposed);
}

// ---- dialog

ZorFileDialog::ZorFileDialog(HevKrFileDialogInterface* settings) : QObject(nullptr), m_settings(settings) {
    m_dialog = new QFileDialog(ZorUiQt::UiDlgParentWidget::dialogParent(), QString(), QString(), QString());
    // The native dialog has no Qt layout to rearrange, and addPreviewPane depends on one.
    m_dialog->setOption(QFileDialog::DontUseNativeDialog, true);
}

ZorFileDialog::~ZorFileDialog() {
    // The dialog goes first: it uses the icon provider while it lives.
    delete m_dialog.data();
    m_iconProvider.reset();
}

void ZorFileDialog::configure() {
    if (m_dialog == nullptr || m_settings == nullptr) {
        return;
    }
    // Built once and kept for later calls. The provider gets a plain pointer to the service.
    if (m_settings->previewService && !m_iconProvider) {
        m_iconProvider = std::make_unique<ZorFileIconProvider>(m_settings->previewService.get());
    }
    const bool showPreview = m_settings->showPreview;
    const bool previewIcons = m_settings->previewIcons;
    const QString title = QString::fromUtf8(m_settings->title.c_str());
    const QString folder = fromWide(m_settings->startFolder);
    const QString suffix = QString::fromUtf8(m_settings->defaultSuffix.c_str());
    const int mode = m_settings->mode;
    QList<QUrl> places;
    for (const HevKrWString& place : m_settings->sidebarFolders) {
        places << QUrl::fromLocalFile(fromWide(place));
    }
    QStringList filters;
    for (const std::string& filter : m_settings->nameFilters) {
        filters << QString::fromUtf8(filter.c_str());
    }

    // The test of m_preview keeps a second call from wrapping the already split layout in another
    // splitter and connecting the signal twice.
    if (showPreview && m_iconProvider && !m_preview) {
        addPreviewPane();
    }
    if (previewIcons && m_iconProvider) {
        m_dialog->setIconProvider(m_iconProvider.get());
    }
    // An empty setting here and below is skipped, so the dialog keeps what it had, be it Qt's
    // default or the value of an earlier call.
    if (!folder.isEmpty()) {
        m_dialog->setDirectory(folder);
    }
    if (!places.isEmpty()) {
        m_dialog->setSidebarUrls(places);
    }
    if (!title.isEmpty()) {
        m_dialog->setWindowTitle(title);
    }
    if (!filters.isEmpty()) {
        m_dialog->setNameFilters(filters);
    }
    if (!suffix.isEmpty()) {
        m_dialog->setDefaultSuffix(suffix);
    }
    // 0 opens one existing file and 1 saves under a name that need not exist yet. With another
    // value both modes stay as they are.
    if (mode == 0) {
        m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_dialog->setFileMode(QFileDialog::ExistingFile);
    } else if (mode == 1) {
        m_dialog->setAcceptMode(QFileDialog::AcceptSave);
        m_dialog->setFileMode(QFileDialog::AnyFile);
    }
}

void ZorFileDialog::addPreviewPane() {
    m_previewLabel = new QLabel();
    m_preview = new ZorFileDialogPreview();

    auto* left = new QWidget();
    if (QLayout* own = m_dialog->layout()) {
        // A widget takes a layout only when it has none: the dialog's own
        // layout moves into the left column.
        left->setLayout(own);
    }
    auto* column = new QVBoxLayout();
    column->setContentsMargins(11, 11, 11, 11);
    column->addWidget(m_preview, 1);
    column->addWidget(m_previewLabel);
    auto* right = new QWidget();
    right->setLayout(column);

    auto* splitter = new QSplitter();
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Neither column can be dragged down to nothing.
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);

    auto* outer = new QHBoxLayout();
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(splitter);
    // Possible only because the dialog's former layout has moved to the left column. Setting the
    // layout makes the splitter a child of the dialog, so both columns are deleted with it.
    m_dialog->setLayout(outer);
    // Only the right edge moves: a dialog 600 wide becomes 900 wide, which leaves room for the new
    // column.
    m_dialog->setGeometry(m_dialog->geometry().adjusted(0, 0, 300, 0));
    connect(m_dialog.data(), &QFileDialog::currentChanged, this, &ZorFileDialog::updatePreview);
}

void ZorFileDialog::updatePreview(const QString& file) {
    if (!m_iconProvider) {
        return;
    }
    ZorFileIconProvider::Entry entry;
    // Without an entry for the file the pane keeps the image and text shown before.
    if (!m_iconProvider->entryFor(QFileInfo(file), entry)) {
        return;
    }
    if (m_preview) {
        m_preview->setSource(entry.pixmap);
    }
    if (m_previewLabel) {
        m_previewLabel->setText(entry.text);
    }
}

QString ZorFileDialog::run() {
    if (m_dialog->exec() == QDialog::Accepted) {
        const QStringList chosen = m_dialog->selectedFiles();
        if (!chosen.isEmpty()) {
            return chosen.first();
        }
    }
    return QString();
}

QString ZorFileDialog::getFileName() {
    // The dialog can have a parent that deletes it first; the QPointer then reads null.
    if (m_dialog == nullptr) {
        return QString();
    }
    configure();
    return run();
}

QString ZorFileDialog::getDirectory() {
    if (m_dialog == nullptr) {
        return QString();
    }
    configure();
    // Must follow configure, which sets a file mode of its own for modes 0 and 1.
    m_dialog->setFileMode(QFileDialog::Directory);
    return run();
}

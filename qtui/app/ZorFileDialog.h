// The file dialog of the UI services: Qt's own (non-native) file dialog,
// configured from the caller's settings and extended, when the caller gives
// a preview service, by file icons from that service and a preview column
// showing the image and text of the file under the cursor.
#pragma once

#include <QFileDialog>
#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

class HevKrFileDialogInterface;


class ZorFileIconProvider;

class ZorFileDialogPreview : public QWidget {
    Q_OBJECT
public:
    explicit ZorFileDialogPreview(QWidget* parent = nullptr);
    // The pixmap as delivered; what is drawn is scaled from it.
    void setSource(const QPixmap& pixmap);
    const QPixmap& source() const { return m_source; }
    const QPixmap& scaled() const { return m_scaled; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_source;
    QPixmap m_scaled;
};

class ZorFileDialog : public QObject {
    Q_OBJECT
public:
    // The settings are not owned.
    explicit ZorFileDialog(HevKrFileDialogInterface* settings);
    ~ZorFileDialog() override;

    // The chosen file, or empty when cancelled or nothing was chosen.
    QString getFileName();
    // The chosen folder, or empty.
    QString getDirectory();

    QFileDialog* dialog() const { return m_dialog.data(); }
    ZorFileIconProvider* iconProvider() const { return m_iconProvider.get(); }
    ZorFileDialogPreview* preview() const { return m_preview.data(); }
    QLabel* previewLabel() const { return m_previewLabel.data(); }

public slots:
    void updatePreview(const QString& file);

private:
    void configure();
    void addPreviewPane();
    QString run();

    HevKrFileDialogInterface* m_settings;
    QPointer<QFileDialog> m_dialog;
    std::unique_ptr<ZorFileIconProvider> m_iconProvider;
    QPointer<ZorFileDialogPreview> m_preview;
    QPointer<QLabel> m_previewLabel;
};

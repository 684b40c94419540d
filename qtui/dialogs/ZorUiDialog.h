// The frame of every Qt tool dialog: the tool's form on top and a row of
// buttons below, chosen by the dialog definition's button flags and by the
// parameters the tool offers. It is the presenter's window (shown, hidden,
// enabled and raised through HevKrUiDlgInterface) and reports OK, Apply,
// Cancel, Preview and close requests to the presenter. It also fades while
// inactive, keeps its geometry (and tree headers) in the Qt settings, and
// opens the help window on F1.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

#include "qtui/app/ZorUiDialogBase.h"

class HevKrParUIValue;
class QAbstractButton;
class QDialogButtonBox;
class QHBoxLayout;
class QMainWindow;
class QPushButton;
class QTreeView;

namespace ZorUiQt {

class DialogDock;

// What a dialog offers to debugging tools; nothing in the product.
class OrvaneDialogDebugHelper {
public:
    virtual ~OrvaneDialogDebugHelper() = default;
};

class OrvaneDialogDebugHelperGetter {
public:
    virtual ~OrvaneDialogDebugHelperGetter() = default;
    virtual std::shared_ptr<OrvaneDialogDebugHelper> GetDebugHelper() = 0;
};

// The area the form goes into: a zero-margin horizontal layout.
class DialogContent : public QWidget {
    Q_OBJECT
public:
    explicit DialogContent(QWidget* parent = nullptr);
};

}  // namespace ZorUiQt

Q_DECLARE_INTERFACE(HevKrUiDlgInterface, "HevKrUiDlgInterface")
Q_DECLARE_INTERFACE(ZorUiQt::OrvaneDialogDebugHelperGetter, "OrvaneDialogDebugHelperGetter")

namespace ZorUiQt {

class UiDialog : public UiDialogBase, public OrvaneDialogDebugHelperGetter {
    Q_OBJECT
    Q_INTERFACES(HevKrUiDlgInterface ZorUiQt::OrvaneDialogDebugHelperGetter)
public:
    // Fading steps: this much opacity per tick of this many milliseconds.
    static constexpr double kFadingStep = 0.025;
    static constexpr int kFadingTickMs = 25;

    UiDialog(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent);
    ~UiDialog() override;

    // Called once by each dialog after it built its form.
    void setContentWidget(QWidget* form);
    // For a form that is a main window: its docks and tool bars are stored.
    void setMainWindowContent(QMainWindow* window);
    // Remembers every tree view below the form, whose header states are
    // stored with the geometry.
    void collectTreeViews(QWidget* form);
    // Has every widget bound to a parameter show the paragraph of its help
    // anchor as tool tip, read when the tool tip is asked for (done on each
    // show, when the bindings are made).
    void watchParameterToolTips();

    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void Raise() override;
    // Clicks the visible, enabled selection box bound to the input (its page
    // brought to the front first, as a person would); false without one.
    bool ClickSelectionBox(const std::string& input) override;
    virtual void EnablePreview(bool enable);
    virtual void EnableOk(bool enable);
    virtual void EnableApply(bool enable);
    virtual void genScreenshots() {}

    std::shared_ptr<OrvaneDialogDebugHelper> GetDebugHelper() override { return nullptr; }

    QPushButton* okButton() const { return m_ok; }
    QPushButton* previewButton() const { return m_preview; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* cancelButton() const { return m_cancel; }
    QAbstractButton* removeMorphingButton() const { return m_removeMorphing; }
    QAbstractButton* parametricSwitch() const { return m_parametricSwitch; }
    QAbstractButton* variantsButton() const { return m_variants; }
    QPushButton* restoreDefaultsButton() const { return m_restoreDefaults; }
    QDialogButtonBox* buttonBox() const { return m_box; }
    DialogContent* contentArea() const { return m_content; }
    const QString& settingsPrefix() const { return m_settingsPrefix; }
    double fadingMinimum() const { return m_fadingMinimum; }
    bool fadingEnabled() const { return m_fadingEnabled; }
    int fadingTimerId() const { return m_fadingTimer; }

public slots:
    void ensureDialogIsOnValidScreen();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    // The dialog's content: a widget named after the dialog's class, laid
    // out by the form and set, its tree views remembered. It is made inside
    // the content area, not moved there when filled: a move restyles the
    // whole form again.
    template <class Form>
    QWidget* setUpContent(Form& form)
    {
        auto* content = new QWidget(contentArea());
        content->setObjectName(QString::fromLatin1(metaObject()->className()));
        form.setupUi(content);
        setContentWidget(content);
        collectTreeViews(content);
        return content;
    }

protected slots:
    void genScreenshotsSlot() { genScreenshots(); }

private slots:
    void dialogAccepted();
    void dialogRejected();
    void previewClicked();
    void applyClicked();
    void fadingValueChanged(double val);
    void fadingEnableChanged(bool val);

private:
    HevKrParUIValue* findValue(const HevKrUiDlgDescription* description, const char16_t* name) const;
    void addToolButtons(const HevKrUiDlgDescription* description);
    void bindFadingOptions();
    void startFading();
    void stopFading();
    void storeDialogState();
    // Widens the fixed columns of a list to their captions and the list to
    // all of them.
    static void fitHeaderCaptions(QTreeView* view);
    void restoreDialogState();
    void takeOverName(QWidget* content);
    // The panel beside the host's views that holds the dialog, made when it
    // is first shown (none without a host main window).
    DialogDock& dock();

    QPushButton* m_ok = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
    QAbstractButton* m_removeMorphing = nullptr;
    QAbstractButton* m_parametricSwitch = nullptr;
    QAbstractButton* m_variants = nullptr;
    QPushButton* m_restoreDefaults = nullptr;
    DialogContent* m_content = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QDialogButtonBox* m_box = nullptr;
    QString m_settingsPrefix;
    QMainWindow* m_stateWindow = nullptr;
    double m_fadingMinimum = 0.25;
    bool m_fadingEnabled = true;
    int m_fadingTimer = -1;
    std::vector<QPointer<QTreeView>> m_treeViews;
    std::unique_ptr<DialogDock> m_dock;
};

}  // namespace ZorUiQt

// The small windows in which the user types values while working with a 3D
// tool: the value pop-up of a value handle, the vector pop-up and the
// gumball window of a plane. A typed number reaches its parameter at once;
// OK and closing keep it (in the pop-ups also Return and a click outside),
// Escape and Cancel undo it (the value pop-up itself, the other two through
// their presenter).
#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParUIValue.h"

class HevKrEditPresenterInterface;
class HevKrParList;
class ParUiValueQtProxy;
class QDialogButtonBox;
class QPushButton;

namespace ZorUiQt {
class ZorDoubleSpinBox;
class ZorToolButton;
class ZorVectorEdit;
}  // namespace ZorUiQt

class ZorEditValueWidget : public QDialog {
public:
    ZorEditValueWidget();
    ~ZorEditValueWidget() override;

    // The parameter (holding a double) to edit from now on.
    void edit(HevKrParUIValue* value);
    // Shows with the top-left corner at the cursor, the whole number
    // selected, or hides.
    void showAtCursor(bool show);

    void accept() override;
    void reject() override;

    ZorUiQt::ZorDoubleSpinBox* spinBox() const { return m_valueSpinBox; }
    ZorUiQt::ZorToolButton* okButton() const { return m_okButton; }
    ZorUiQt::ZorToolButton* cancelButton() const { return m_cancelButton; }
    HevKrParUIValue* editedValue() const { return m_edited.Get(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ZorUiQt::ZorDoubleSpinBox* m_valueSpinBox;
    ZorUiQt::ZorToolButton* m_okButton;
    ZorUiQt::ZorToolButton* m_cancelButton;
    double m_saved = -1.0;
    HevKrSubscriberPtr<HevKrParUIValue> m_edited;
    std::unique_ptr<ParUiValueQtProxy> m_proxy;
};

class ZorEditVectorWidget : public QDialog {
public:
    ZorEditVectorWidget(HevKrEditPresenterInterface* presenter, QWidget* parent);
    ~ZorEditVectorWidget() override;

    // The parameter (three doubles) to edit from now on.
    void edit(HevKrParUIValue* value);
    void showAtCursor(bool show);

    void accept() override;
    void reject() override;

    ZorUiQt::ZorVectorEdit* vectorEdit() const { return m_vectorEdit; }
    ZorUiQt::ZorToolButton* okButton() const { return m_okButton; }
    ZorUiQt::ZorToolButton* cancelButton() const { return m_cancelButton; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    HevKrEditPresenterInterface* m_presenter;
    ZorUiQt::ZorVectorEdit* m_vectorEdit;
    ZorUiQt::ZorToolButton* m_okButton;
    ZorUiQt::ZorToolButton* m_cancelButton;
    std::unique_ptr<ParUiValueQtProxy> m_proxy;
};

class ZorEditPlaneWidget : public QDialog {
public:
    explicit ZorEditPlaneWidget(HevKrEditPresenterInterface* presenter);

    // Binds every field and button to the list's parameter of its name.
    void bindParameters(HevKrParList* parameters);
    // Shows with the top-left corner at the cursor (not activated), or hides.
    void showAtCursor(bool show);

    void accept() override;
    void reject() override;

    QDialogButtonBox* buttonBox() const { return m_buttonBox; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    HevKrEditPresenterInterface* m_presenter;
    QDialogButtonBox* m_buttonBox;
    // Takes the default role from OK, so Return in a field does not close.
    QPushButton* m_hiddenDefault;
    std::vector<QPointer<ParUiValueQtProxy>> m_proxies;
};

// Four small widgets of the kit: a button that shows and edits a colour
// (three integers red, green, blue), a line edit for a file path that
// completes from the file system, a tool button that opens a pop-up panel
// built from a form, and a label that shows an image file.
#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidgetAction>

#include <memory>
#include <vector>

#include "qtui/widgets/ZorWidgetMixins.h"

class QColorDialog;
class QCompleter;
class QFileSystemModel;
class QMenu;

namespace ZorUiQt {

// The default widget of a menu's widget action: it takes mouse releases, so
// the menu stays open while the user works in the panel.
class NotCloseWidgetAction : public QWidget {
    Q_OBJECT
public:
    explicit NotCloseWidgetAction(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class ZorColorChooserButton : public QPushButton, public HandleParameterHelp {
    Q_OBJECT
public:
    explicit ZorColorChooserButton(QWidget* parent = nullptr);
    const QColor& color() const { return m_color; }
    QColorDialog* colorDialog() const { return m_dialog; }
    void updateColourStyle();

signals:
    void valueChanged(std::vector<int> rgbVec);
    void colorChanged(QColor color);

public slots:
    void setValue(std::vector<int> rgbVec);

private slots:
    void setColor(QColor color);
    void buttonPressed();
    void colorAccepted();

protected:
    bool event(QEvent* e) override;

private:
    QColor m_color;
    QColorDialog* m_dialog;
};

class ZorFilePathEdit : public QLineEdit, public HandleParameterHelp {
    Q_OBJECT
public:
    explicit ZorFilePathEdit(QWidget* parent = nullptr);
    ~ZorFilePathEdit() override;
    QCompleter* pathCompleter() const { return m_completer.get(); }

signals:
    void valueChanged(QString);

public slots:
    void setValue(QString path);

private slots:
    void completerActivated();

protected:
    bool event(QEvent* e) override;

private:
    // Neither has a Qt parent: the edit owns both. The completer goes first.
    std::unique_ptr<QFileSystemModel> m_model;
    std::unique_ptr<QCompleter> m_completer;
    int m_maxVisible = 15;
};

class ZorPopupButton : public QToolButton {
    Q_OBJECT
public:
    class ElementHolder {
    public:
        virtual ~ElementHolder() = default;
    };

    explicit ZorPopupButton(QWidget* parent = nullptr);
    ~ZorPopupButton() override;

    // Builds the panel of form T into a new pop-up menu and answers the form
    // so the caller can bind its widgets; a previous form is deleted.
    template <class T>
    T* setPopupElement()
    {
        auto* holder = new Holder<T>;
        auto* action = new QWidgetAction(this);
        auto* panel = new NotCloseWidgetAction;
        action->setDefaultWidget(panel);
        installPopup(action, holder);
        // Filled in the pop-up that keeps it: a filled panel moved there is
        // restyled whole under the style sheet.
        holder->element->setupUi(panel);
        return holder->element;
    }

    QMenu* popupMenu() const { return m_menu; }

private:
    template <class T>
    struct Holder : ElementHolder {
        T* element = new T;
        ~Holder() override { delete element; }
    };
    void installPopup(QWidgetAction* action, ElementHolder* holder);

    ElementHolder* m_holder = nullptr;
    QMenu* m_menu = nullptr;
};

class ZorImageView : public QLabel {
    Q_OBJECT
public:
    explicit ZorImageView(QWidget* parent = nullptr);
    void setIcon(const QIcon& icon);
    const QIcon& icon() const { return m_icon; }
    QSize sizeHint() const override;

signals:
    void valueChanged(QString);

public slots:
    void setValue(QString str);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void render();
    QIcon m_icon;
};

}  // namespace ZorUiQt

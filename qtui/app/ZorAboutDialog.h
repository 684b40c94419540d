// The About box of the plug-in: product name, version, build day (UTC),
// build number and plug-in folder, and three document tabs: the licence
// terms, the written offer for the sources of the copyleft components and
// the open-source declaration.
#pragma once

#include <cstdint>

#include <QDialog>
#include <QLabel>

class RynVersionInfo;

namespace ZorUiQt {

// A label painting its text elided in the middle when it is wider than the
// label, so both ends of a long path stay visible.
class AboutPathLabel : public QLabel {
    Q_OBJECT
public:
    explicit AboutPathLabel(QWidget* parent = nullptr);
    // The text as painted at the label's current width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const RynVersionInfo& info, QWidget* parent = nullptr);
    ~AboutDialog() override;

    // The build day as shown: the build time in UTC, in the short format of
    // the default locale, followed by "UTC".
    static QString buildDayText(std::uint32_t secondsSince1970);
    // At most the first 8 characters of the build hash.
    static QString buildNumberText(const QString& hash);
};

}  // namespace ZorUiQt

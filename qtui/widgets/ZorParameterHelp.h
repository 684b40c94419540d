// The help window as the widget kit sees it: whether a page carries an
// anchor, the text under an anchor, and opening the window at an anchor.
// The application installs the real window; until then every page is
// missing, so no widget offers What's-This help.
#pragma once

#include <QString>

namespace ZorUiQt {

class ParameterHelpService {
public:
    virtual ~ParameterHelpService() = default;
    virtual bool hasAnchor(const QString& topic, const QString& anchor) const = 0;
    virtual QString anchorText(const QString& topic, const QString& anchor) const = 0;
    // Shows, raises and activates the window at the anchor of the page.
    virtual void showHelp(const QString& topic, const QString& anchor) = 0;

    // The installed service (not owned), or null.
    static ParameterHelpService* current();
    // Installs a service (null removes it); answers the previous one.
    static ParameterHelpService* install(ParameterHelpService* service);
};

}  // namespace ZorUiQt

// What the help window reads from a page's HTML: its anchors with their
// paragraphs' texts, and the page with the image sizes taken out. Apart
// from the window so that these readers run without it (fuzzing).
#include <QRegularExpression>

#include "qtui/app/OrvaneHelpWindow.h"

namespace {

// The text with every "<...>" taken out (what the expression <[^>]*>
// removes): a '<' without a later '>' stays with the rest.
QByteArray withoutTags(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    int pos = 0;
    while (pos < text.size()) {
        const int open = text.indexOf('<', pos);
        if (open < 0) {
            break;
        }
        const int close = text.indexOf('>', open);
        if (close < 0) {
            break;
        }
        out.append(text.constData() + pos, open - pos);
        pos = close + 1;
    }
    out.append(text.constData() + pos, text.size() - pos);
    return out;
}

}  // namespace

const QSet<QString>& HelpBrowser::fixedSizeHelpIcons() {
    static const QSet<QString> icons = {
        "lib/show.png",         "lib/Magnifying_Glass.png", "lib/Exclamation_Mark.png", "img/arrow_up.png",
        "img/arrow_left.png",   "img/arrow_right.png",      "lib/Mouse_over_Right.png", "lib/Mouse_over_Left.png",
        "lib/Mouse_over_Middle.png", "lib/Ctrl.png",        "lib/Shift.png",            "lib/Alt.png",
        "lib/Enter.png",        "lib/Esc.png"};
    return icons;
}

bool HelpBrowser::isFixedSizeIcon(const QByteArray& tag) {
    static const QByteArray src = QByteArrayLiteral("src=\"");
    const int at = tag.indexOf(src);
    if (at < 0) {
        return false;
    }
    const int from = at + src.size();
    const int to = tag.indexOf('"', from);
    if (to < 0) {
        return false;
    }
    return fixedSizeHelpIcons().contains(QString::fromUtf8(tag.mid(from, to - from)));
}

QByteArray HelpBrowser::stripImageSizes(const QByteArray& page) {
    static const QRegularExpression sizes(QStringLiteral("width=\"\\d+\" height=\"\\d+\""));
    QByteArray out;
    out.reserve(page.size());
    int pos = 0;
    while (true) {
        const int start = page.indexOf("<img", pos);
        if (start < 0) {
            break;
        }
        const int end = page.indexOf('>', start);
        if (end < 0) {
            break;  // an unclosed tag: the rest is copied as it is
        }
        out.append(page.constData() + pos, start - pos);
        const QByteArray tag = page.mid(start, end + 1 - start);
        if (isFixedSizeIcon(tag)) {
            out.append(tag);
        } else {
            QString text = QString::fromUtf8(tag);
            const QRegularExpressionMatch match = sizes.match(text);
            if (match.hasMatch()) {
                text.remove(match.capturedStart(), match.capturedLength());
            }
            out.append(text.toUtf8());
        }
        pos = end + 1;
    }
    out.append(page.constData() + pos, page.size() - pos);
    return out;
}

OrvaneHelpWindow::AnchorMap OrvaneHelpWindow::scanAnchors(const QByteArray& page) {
    static const QByteArray open = QByteArrayLiteral("<a name=\"");
    AnchorMap anchors;
    // Every search below runs forward from where the one before it ended, so
    // the page is read a fixed number of times whatever it holds: the next
    // paragraph after an anchor, the next close and the next opening after
    // that paragraph are kept until the scan passes them (-1: none left).
    int nextParagraph = -2;
    int nextClose = -2;
    int nextOpening = -2;
    int lastParagraph = -1;
    QString lastText;
    int pos = 0;
    while (true) {
        const int at = page.indexOf(open, pos);
        if (at < 0) {
            break;
        }
        const int nameStart = at + open.size();
        pos = nameStart;
        const int nameEnd = page.indexOf('"', nameStart);
        if (nameEnd < 0) {
            break;
        }
        const QString name = QString::fromUtf8(page.mid(nameStart, nameEnd - nameStart));
        if (nextParagraph != -1 && nextParagraph < nameEnd) {
            nextParagraph = page.indexOf("<p", nameEnd);
        }
        const int paragraph = nextParagraph;
        if (paragraph >= 0 && paragraph != lastParagraph) {
            // A paragraph's text runs to its close, or to the next paragraph
            // where that opens first (a paragraph ends where another begins);
            // without a close after it, it has none. Anchors before the same
            // paragraph share its text.
            if (nextClose != -1 && nextClose < paragraph) {
                nextClose = page.indexOf("</p>", paragraph);
            }
            if (nextOpening != -1 && nextOpening <= paragraph) {
                nextOpening = page.indexOf("<p", paragraph + 2);
            }
            lastText.clear();
            if (nextClose >= 0) {
                const int end = nextOpening >= 0 && nextOpening < nextClose ? nextOpening : nextClose;
                lastText = QString::fromUtf8(withoutTags(page.mid(paragraph, end - paragraph)));
            }
            lastParagraph = paragraph;
        }
        const QString text = paragraph >= 0 ? lastText : QString();
        if (!anchors.contains(name)) {
            anchors.insert(name, text);
        }
    }
    return anchors;
}


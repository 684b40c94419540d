// The style-sheet loader: reads the style sheets and palette files of the
// resources, fills palette values into a style-sheet template and sets the
// result on the application.
#pragma once

#include <functional>

#include <QString>

namespace ZorUiQt {

// Reads the whole file and decodes it as UTF-8. A file that cannot be opened
// is reported (title "error", the file's error string followed directly by
// the file name) and gives the empty text.
QString readTextFile(const QString& path);

// Replaces, for every key of the INI file whose value converts to a string,
// each occurrence of "$<key>$" by the value (case-sensitive). A key whose
// value does not convert is logged and skipped. Values naming keys are
// bounded: keys naming each other in a cycle, chains of keys naming keys
// deeper than kMaxSubstitutionDepth, or a result longer than
// kMaxSubstitutedSize characters answer false with the reason in error and
// result the text as it was.
constexpr int kMaxSubstitutionDepth = 8;
constexpr qint64 kMaxSubstitutedSize = 4 * 1024 * 1024;
bool substituteSettings(const QString& text, const QString& iniPath, QString& result, QString& error);
// The same, giving the result; a refusal is logged and gives the text.
QString substituteSettings(const QString& text, const QString& iniPath);

// readTextFile; a non-empty text becomes the application's style sheet (only
// when the running application is a QApplication).
void applyStyleSheetFile(const QString& path);
// readTextFile of the template; a non-empty text is filled from the INI file
// and becomes the application's style sheet (again only on a QApplication).
// A fill refused (see substituteSettings) is reported as an unreadable file
// is, and the style sheet in force stays.
void applyStyleSheetTemplate(const QString& templatePath, const QString& iniPath);

// How a file that cannot be read is shown to the user. By default an
// information box with one OK button; on Qt's offscreen and minimal
// platforms, or without a QApplication, a warning in the log instead, since
// nobody could answer a modal box there and start-up would hang. Tests and
// headless hosts install their own; an empty function restores the default.
using FileErrorReporter = std::function<void(const QString& title, const QString& text)>;
void setFileErrorReporter(FileErrorReporter reporter);

}  // namespace ZorUiQt

#include "qtui/app/ZorStyleSheetLoader.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <QtDebug>

#include "qtui/app/ZorQtResources.h"

namespace ZorUiQt {
namespace {

FileErrorReporter& Reporter()
{
    static FileErrorReporter reporter;
    return reporter;
}

bool CanShowModalBox()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ReportFileError(const QString& title, const QString& text)
{
    if (Reporter()) {
        Reporter()(title, text);
        return;
    }
    if (!CanShowModalBox()) {
        qWarning().noquote() << title + QLatin1String(": ") + text;
        return;
    }
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
    box.exec();
}

void SetApplicationStyleSheet(const QString& sheet)
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setStyleSheet(sheet);
}

}  // namespace

void setFileErrorReporter(FileErrorReporter reporter)
{
    Reporter() = std::move(reporter);
}

QString readTextFile(const QString& path)
{
    EnsureOrvaneResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportFileError(QStringLiteral("error"), file.errorString() + path);
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

QString substituteSettings(const QString& text, const QString& iniPath)
{
    EnsureOrvaneResources();
    QString result = text;
    QSettings settings(iniPath, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        const QVariant value = settings.value(key);
        if (!value.canConvert<QString>()) {
            qWarning() << "setting" << key << "has no valid string";
            continue;
        }
        result.replace(QStringLiteral("$%1$").arg(key), value.toString(), Qt::CaseSensitive);
    }
    return result;
}

void applyStyleSheetFile(const QString& path)
{
    const QString text = readTextFile(path);
    if (!text.isEmpty()) SetApplicationStyleSheet(text);
}

void applyStyleSheetTemplate(const QString& templatePath, const QString& iniPath)
{
    const QString text = readTextFile(templatePath);
    if (!text.isEmpty()) SetApplicationStyleSheet(substituteSettings(text, iniPath));
}

}  // namespace ZorUiQt

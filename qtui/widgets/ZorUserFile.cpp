/*
 * Fills a byte buffer from a path, reading built-in resources through QFile and any other path
 * through HevKrReadUserFile; both ways report failure by the return value and a reason.
 */
#include "qtui/widgets/ZorUserFile.h"

#include <QFile>

#include <string>

#include "framework/HevKrUserFile.h"

namespace zorqt {

bool readUserFile(const QString& path, std::uint64_t largest, const char* what, QByteArray& bytes, QString& why)
{
    bytes.clear();
    why.clear();
    if (path.startsWith(QLatin1Char(':'))) {
        // A resource built into the program.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            why = file.errorString() + QLatin1String(": ") + path;
            return false;
        }
        bytes = file.readAll();
        return true;
    }
    std::string read;
    std::string refusal;
    // encodeName gives the path in the file system's 8-bit encoding, which the std::string
    // parameter carries.
    if (!HevKrReadUserFile(QFile::encodeName(path).toStdString(), largest, what, read, refusal)) {
        why = QString::fromStdString(refusal);
        return false;
    }
    bytes = QByteArray(read.data(), static_cast<int>(read.size()));
    return true;
}

}  // namespace zorqt

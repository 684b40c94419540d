// Files the Qt side reads from a path (style sheets, icons, texts): the
// built-in resources (":/...") as Qt gives them, every other path through
// the check and bound of every user file (framework/HevKrUserFile.h), so a
// pipe, a device or a folder in a file's place is refused before it is read.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace zorqt {

// The whole file, at most `largest` bytes. False with the reason, naming the
// path printably, in `why`; `bytes` then empty.
bool readUserFile(const QString& path, std::uint64_t largest, const char* what, QByteArray& bytes, QString& why);

// The largest style sheet, icon and text file read.
constexpr std::uint64_t kMaxStyleSheetBytes = 1024 * 1024;
constexpr std::uint64_t kMaxIconBytes = 4 * 1024 * 1024;
constexpr std::uint64_t kMaxTextBytes = 4 * 1024 * 1024;

}  // namespace zorqt

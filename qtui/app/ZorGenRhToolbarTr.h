// The translation context of the host tool-bar file generator: its file
// dialog's title and its messages are translated under this class's name.
#pragma once

#include <QObject>

class ZorGenRhToolbarTr : public QObject {
    Q_OBJECT
};

// Shared pieces of the fuzz targets over Qt: the failed check, the one
// application a run needs and the scratch folder it writes its files into.
// Header only: these targets link Qt and the framework, not the kernel the
// dump-reader targets' support brings.
#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace OrvaneFuzzQt {

// Aborts with the message when the condition does not hold, so that
// libFuzzer keeps the input.
inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// One application of the kind for the whole run, named as the target, on
// the offscreen platform; quiet drops Qt's own messages (a reader warns on
// every bad input, which would drown the run's log).
template <class App>
void EnsureApp(const char* name, bool quiet) {
    static App* app = [name, quiet] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static std::string stored(name);
        static int argc = 1;
        static char* argv[] = {&stored[0], nullptr};
        if (quiet) qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return new App(argc, argv);
    }();
    (void)app;
}

// This process's scratch folder, made once under /tmp with the target's
// name (/tmp itself if it cannot be made).
inline const std::string& ScratchFolder(const char* name) {
    static const std::string folder = [name] {
        std::string pattern = std::string("/tmp/") + name + "_XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
        return made != nullptr ? std::string(made) : std::string("/tmp");
    }();
    return folder;
}

// Replaces the file's content with the bytes.
inline void WriteFile(const std::string& path, const char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

}  // namespace OrvaneFuzzQt

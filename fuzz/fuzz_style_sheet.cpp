// Fuzz target: a style-sheet template filled from a palette file, and the
// filled sheet set on a widget that holds the workbench palette. The input is
// the template, a zero byte, then the palette file (INI). A fill either
// answers with a sheet within the size bound or refuses with its reason and
// the template as it was.
//
// Built with ZH_STYLE_SHEET_SEEDS, the same source is a program that writes
// the seed corpus (the resources' template with each palette file, and small
// ones) into the folder given.
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "qtui/app/OrvanePalette.h"
#include "qtui/app/ZorStyleSheetLoader.h"
#include "fuzz/FuzzQtSupport.h"

// The loader's resources are those of the files given here.
void EnsureOrvaneResources() {}

using OrvaneFuzzQt::Require;

#ifndef ZH_STYLE_SHEET_SEEDS

// The font library keeps what it reads on first use for the whole process:
// not ours, and not a leak of the loader.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OrvaneFuzzQt::EnsureApp<QApplication>("fuzz_style_sheet", true);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t zero = bytes.find('\0');
    const QString text = QString::fromUtf8(bytes.substr(0, zero).c_str());
    const std::string ini = OrvaneFuzzQt::ScratchFolder("fuzz_style_sheet") + "/palette.ini";
    const std::size_t iniStart = zero == std::string::npos ? bytes.size() : zero + 1;
    OrvaneFuzzQt::WriteFile(ini, bytes.data() + iniStart, bytes.size() - iniStart);
    QString sheet, error;
    const bool filled = ZorUiQt::substituteSettings(text, QString::fromStdString(ini), sheet, error);
    QString again, againError;
    Require(ZorUiQt::substituteSettings(text, QString::fromStdString(ini), again, againError) == filled &&
                again == sheet,
            "a fill differs the second time");
    if (!filled) {
        Require(!error.isEmpty(), "a refused fill without its reason");
        Require(sheet == text, "a refused fill changed the text");
        return 0;
    }
    Require(sheet.size() <= ZorUiQt::kMaxSubstitutedSize || sheet.size() <= text.size(),
            "a fill past the size bound");
    // The sheet on a widget with the workbench palette, as the workbench
    // sets it (large sheets only cost time in Qt's own parser).
    if (sheet.size() <= 16384) {
        QWidget target;
        OrvanePalette palette(&target);
        palette.setStyleSheet(sheet);
        palette.ensurePolished();
        (void)palette.getBackground();
        (void)palette.getHighlightInactive();
    }
    return 0;
}

#else

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <folder> <template> <palette>...\n", argv[0]);
        return 2;
    }
    auto read = [](const char* path) {
        QFile f(QString::fromLocal8Bit(path));
        Require(f.open(QIODevice::ReadOnly), "a seed file cannot be read");
        return f.readAll();
    };
    const QByteArray sheet = read(argv[2]);
    int n = 0;
    auto seed = [&](const QByteArray& text, const QByteArray& ini) {
        std::ofstream out(std::string(argv[1]) + "/seed-" + std::to_string(n++), std::ios::binary);
        out.write(text.constData(), text.size());
        out.put('\0');
        out.write(ini.constData(), ini.size());
    };
    for (int i = 3; i < argc; ++i) seed(sheet, read(argv[i]));
    seed("OrvanePalette { qproperty-Background: $a$; qproperty-Highlight: $b$; }",
         "a=#102030\nb=$c$\nc=#405060\n[Group]\nd=1\n");
    seed("QLabel { color: $a$; }", "a=$b$ $b$\nb=$a$\n");
    return 0;
}

#endif

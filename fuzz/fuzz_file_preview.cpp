// Fuzz target: what a file preview service hands the file dialog. The input
// is a 32-bit length of the picture bytes, those bytes (any format the
// picture readers know), then the description text as UTF-16 for the rest.
// The bytes are decoded as the dialog decodes them, and the picture and text
// are then used as the dialog uses them: the list icon, the preview column
// scaled to its size, and the text in the preview label (rich text when it
// looks like it). A picture that decodes must have a size and an icon.
//
// Built with ZH_FILE_PREVIEW_SEEDS, the same source is a program that writes
// the seed inputs (small pictures in each format Qt writes, plain and rich
// texts) into the folder given.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "interaction/tools/HevKrUiServiceWindows.h"
#include "qtui/widgets/ZorFileIconProvider.h"
#include "fuzz/FuzzQtSupport.h"

namespace {

using OrvaneFuzzQt::Require;

void EnsureFilePreviewApp() { OrvaneFuzzQt::EnsureApp<QApplication>("fuzz_file_preview", false); }

[[maybe_unused]] std::string EncodeFilePreview(const QByteArray& picture, const std::u16string& text) {
    const std::uint32_t length = static_cast<std::uint32_t>(picture.size());
    std::string bytes(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(picture.constData(), static_cast<std::size_t>(picture.size()));
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    return bytes;
}

}  // namespace

#ifndef ZH_FILE_PREVIEW_SEEDS

// The font library keeps what it reads on first use for the whole process:
// not ours, and not a leak of the preview.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EnsureFilePreviewApp();
    if (size < sizeof(std::uint32_t)) {
        return 0;
    }
    std::uint32_t length = 0;
    std::memcpy(&length, data, sizeof length);
    data += sizeof length;
    size -= sizeof length;
    const std::size_t pictureSize = std::min<std::size_t>(length, size);
    HevKrFilePreview preview;
    preview.image.assign(data, data + pictureSize);
    data += pictureSize;
    size -= pictureSize;
    std::u16string text(size / sizeof(char16_t), u'\0');
    if (!text.empty()) {
        std::memcpy(&text[0], data, text.size() * sizeof(char16_t));
    }
    preview.text = HevKrWString(text.c_str(), static_cast<int>(text.size()));

    const ZorFileIconProvider::Entry entry = ZorFileIconProvider::decodePreview(preview);
    Require(entry.pixmap.isNull() == entry.icon.isNull(), "a picture without its icon, or an icon without a picture");
    if (!entry.pixmap.isNull()) {
        Require(entry.pixmap.width() > 0 && entry.pixmap.height() > 0, "a decoded picture without a size");
        // The list icon and the preview column, as the dialog draws them.
        const QPixmap icon = entry.icon.pixmap(16, 16);
        Require(!icon.isNull(), "the icon draws nothing");
        const QPixmap column = entry.pixmap.scaled(QSize(160, 120), Qt::KeepAspectRatio, Qt::FastTransformation);
        QImage target(160, 120, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.drawPixmap(0, 0, column);
    }
    // A byte-order mark at the start is dropped; nothing is added.
    Require(entry.text.size() <= static_cast<int>(text.size()), "the text grew");
    QLabel label;
    label.setText(entry.text);
    label.setWordWrap(true);
    (void)label.sizeHint();
    (void)label.heightForWidth(160);
    return 0;
}

#else

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    EnsureFilePreviewApp();
    QImage picture(12, 8, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgba(20 * x, 30 * y, 128, 255 - 10 * x));
        }
    }
    const std::u16string texts[] = {u"", u"Fillet.zh3dm\n12 objects",
                                    u"<b>Fillet</b><br/><i>12</i> objects <table><tr><td>a</td></tr></table>"};
    int n = 0;
    const auto seed = [&](const QByteArray& bytes, const std::u16string& text) {
        std::ofstream out(std::string(argv[1]) + "/seed-" + std::to_string(n++), std::ios::binary);
        const std::string encoded = EncodeFilePreview(bytes, text);
        out.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
    };
    for (const char* format : {"PNG", "BMP", "JPG", "GIF", "PPM", "XPM", "ICO"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (picture.save(&buffer, format)) {
            seed(bytes, texts[n % 3]);
        }
    }
    for (const std::u16string& text : texts) {
        seed(QByteArray(), text);
    }
    return 0;
}

#endif

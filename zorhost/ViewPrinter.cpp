/*
 * Prints a picture onto one landscape A4 page as a PDF. The page goes to a temporary file that
 * takes the target's name only when complete, so a failed print leaves an earlier target as it
 * was. Failures return false with a reason in error.
 */
#include "zorhost/ViewPrinter.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zorhost {

bool PrintPictureToPdf(const QImage& picture, const std::string& path, std::string& error)
{
    if (picture.isNull()) {
        error = "the view has no picture";
        return false;
    }
    const std::filesystem::path target = std::filesystem::u8path(path);
    // For out/view.pdf in process 4120 this is out/view.pdf.tmp-4120. Staying in the target's
    // folder lets the final step be a plain rename.
    const std::filesystem::path partial =
        target.parent_path() / (target.filename().u8string() + ".tmp-" + std::to_string(QCoreApplication::applicationPid()));
    const QString partialName = QString::fromStdString(partial.u8string());
    {
        // The inner scope destroys painter and printer before the file is checked and renamed.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(partialName);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setFullPage(false);
        printer.setCreator(QStringLiteral("zorhost"));
        QPainter painter;
        if (!painter.begin(&printer)) {
            QFile::remove(partialName);
            error = "the PDF file cannot be made";
            return false;
        }
        const QRect page = painter.viewport();
        QSize size = picture.size();
        // A 1600x900 picture on a 1000x700 page becomes 1000x562, placed 0 from the left and 69
        // from the top.
        size.scale(page.size(), Qt::KeepAspectRatio);
        const QRect place(page.x() + (page.width() - size.width()) / 2, page.y() + (page.height() - size.height()) / 2,
                          size.width(), size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, picture);
        if (!painter.end()) {
            QFile::remove(partialName);
            error = "the PDF file could not be written";
            return false;
        }
    }
    std::error_code ec;
    if (!std::filesystem::exists(partial, ec) || std::filesystem::file_size(partial, ec) == 0) {
        std::filesystem::remove(partial, ec);
        error = "the PDF file could not be written";
        return false;
    }
    std::filesystem::rename(partial, target, ec);
    if (ec) {
        // A separate code keeps the rename's own error for the message.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        error = "the PDF file could not take its place: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace zorhost

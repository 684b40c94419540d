// Pictures against golden pictures, by one rule for every OpenGL test: equal
// size, every channel within 16 on at least 99.5 % of the pixels, and a mean
// channel difference of at most 1.0. Software rendering moves edges by a
// pixel between machines; a real change of the picture fails.
//
// A failed comparison writes the actual picture and an amplified difference
// into ORVANE_GOLDEN_OUT (or the temporary folder) and names them. Goldens are
// only ever written by hand.
#pragma once

#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

namespace orvane_golden {

constexpr int kChannelTolerance = 16;
constexpr double kShareWithin = 0.995;
constexpr double kMeanDifference = 1.0;

struct ImageDifference {
    bool sameSize = false;
    double shareWithin = 0.0;  // of pixels whose channels all differ by at most the tolerance
    double mean = 0.0;         // mean absolute channel difference
    QImage image;              // the differences, amplified four times
    QRect outside;             // bounds the pixels beyond the tolerance (null when none)

    bool PassesRule() const { return sameSize && shareWithin >= kShareWithin && mean <= kMeanDifference; }
};

inline ImageDifference CompareImages(const QImage& a, const QImage& b, int tolerance = kChannelTolerance)
{
    ImageDifference d;
    if (a.isNull() || b.isNull() || a.size() != b.size()) return d;
    d.sameSize = true;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    d.image = QImage(x.size(), QImage::Format_RGB32);
    long long within = 0;
    double sum = 0.0;
    for (int j = 0; j < x.height(); ++j) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(j));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(j));
        QRgb* o = reinterpret_cast<QRgb*>(d.image.scanLine(j));
        for (int i = 0; i < x.width(); ++i) {
            const int dr = std::abs(qRed(p[i]) - qRed(q[i]));
            const int dg = std::abs(qGreen(p[i]) - qGreen(q[i]));
            const int db = std::abs(qBlue(p[i]) - qBlue(q[i]));
            const bool close = dr <= tolerance && dg <= tolerance && db <= tolerance;
            within += close;
            if (!close) d.outside |= QRect(i, j, 1, 1);
            sum += dr + dg + db;
            o[i] = qRgb(std::min(255, dr * 4), std::min(255, dg * 4), std::min(255, db * 4));
        }
    }
    const double n = static_cast<double>(x.width()) * x.height();
    d.shareWithin = within / n;
    d.mean = sum / (3.0 * n);
    return d;
}

// The folder failed comparisons write into.
inline QString FailureFolder()
{
    const QString out = qEnvironmentVariable("ORVANE_GOLDEN_OUT", QDir::tempPath());
    QDir().mkpath(out);
    return out;
}

// Compares actual with the golden file by the rule. Answers an empty text
// when they match; else what differs, after writing <name>.actual.png and
// <name>.diff.png into the failure folder.
inline std::string CheckAgainstGolden(const QImage& actual, const QString& goldenPath, const QString& name)
{
    const QImage golden(goldenPath);
    if (golden.isNull()) return "no golden picture at " + goldenPath.toStdString();
    const ImageDifference d = CompareImages(actual, golden);
    if (d.PassesRule()) return std::string();
    const QString out = FailureFolder();
    const QString actualPath = out + "/" + name + ".actual.png";
    const QString diffPath = out + "/" + name + ".diff.png";
    actual.save(actualPath);
    if (!d.image.isNull()) d.image.save(diffPath);
    std::ostringstream s;
    if (!d.sameSize) {
        s << name.toStdString() << ": " << actual.width() << " x " << actual.height() << " pixels, the golden "
          << golden.width() << " x " << golden.height() << "; actual picture in " << actualPath.toStdString();
    } else {
        s << name.toStdString() << " differs from its golden: " << d.shareWithin * 100.0 << " % of the pixels within "
          << kChannelTolerance << ", mean difference " << d.mean << ", the others within " << d.outside.width()
          << " x " << d.outside.height() << " at " << d.outside.x() << "," << d.outside.y() << "; actual picture "
          << actualPath.toStdString()
          << ", difference " << diffPath.toStdString();
    }
    return s.str();
}

}  // namespace orvane_golden

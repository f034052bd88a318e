#pragma once
// A scripted scanner for the editor's capture: every scan is a white disc of
// radius 120 pixels (at a height of 300) on black, or a blank (white) page,
// or a failure with a SANE status.

#include "platform/scanner.h"
#include "platform/settings_store.h"

#include <QImage>
#include <QPainter>
#include <QSize>

// Counts its scans and notes the trace resolution set at the last one; the
// picture's size may be set (the disc keeps its proportion to the height).
struct DiscScanner : platform::ScanDriver {
    static inline int scans = 0;
    static inline QString resolutionAtScan;
    static inline QSize size{320, 300};
    static inline bool blank = false; // a page without a lens
    static inline int failure = 0;    // a result code instead of a file
    static void reset()
    {
        scans = 0;
        size = QSize(320, 300);
        blank = false;
        failure = 0;
    }
    bool open(const QString &) override { return true; }
    int acquire(const platform::ScanSettings &, const QString &file) override
    {
        ++scans;
        resolutionAtScan = platform::GetSetting(QStringLiteral("TraceResolution"), QString());
        if (failure)
            return failure;
        QImage image(size, QImage::Format_RGB32);
        image.fill(blank ? Qt::white : Qt::black);
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const double radius = 120.0 * size.height() / 300;
        p.drawEllipse(QPointF(size.width() / 2.0, size.height() / 2.0), radius, radius);
        p.end();
        return platform::writeBlackAndWhiteBmp(image.convertToFormat(QImage::Format_Mono), file) ? 0 : 99;
    }
    void cancel() override {}
    void close() override {}
};

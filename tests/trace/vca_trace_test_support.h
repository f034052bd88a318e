/*
 * Reads packet fixtures from the test packet directory and runs them through a fresh clsVCATrace.
 * It also gives tests a struct of static forwarders into the class's private helpers, so single
 * steps can be checked apart from a whole parse.
 */
#pragma once
// Shared helpers of the packet reader tests.

#include "trace/trace_picture.h"
#include "trace/vca_trace.h"

#include <QFile>

#include <gtest/gtest.h>

inline QByteArray fixturePacket(const char *name)
{
    QFile f(QStringLiteral(VANTREL_TEST_PACKETS "/") + QLatin1String(name));
    // EXPECT rather than ASSERT, since ASSERT cannot return a QByteArray; a missing fixture fails
    // the test with its name and yields empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

inline clsVCATrace parsed(const QByteArray &packet)
{
    // A new object for each call keeps one parse from sharing state with another.
    clsVCATrace t;
    t.ProcessTrace(packet);
    return t;
}

// Reaches the class's private members.
struct clsVCATraceTestAccess {
    static void MirrorSide(const clsVCATrace &t, QString &values, QString &angles) { t.MirrorSide(values, angles); }
    static QString FormatRecordLines(const clsVCATrace &t, QString &label, const QStringList &values,
                                     const QString &separator)
    {
        return t.FormatRecordLines(label, values, separator);
    }
    static void CenterPoints(std::vector<double> &x, std::vector<double> &y, double &w, double &h)
    {
        clsVCATrace::CenterPoints(x, y, w, h);
    }
    static bool IsBetween(double v, double a, double b, bool inclusive)
    {
        return clsVCATrace::IsBetween(v, a, b, inclusive);
    }
    static void SetPictureScale(const clsVCATrace &t, TracePicture &picture) { t.SetPictureScale(picture); }
    static double ComputeSagitta(const clsVCATrace &t, double curve, double index, double diameter)
    {
        return t.ComputeSagitta(curve, index, diameter);
    }
    static bool SaveTraceFile(const clsVCATrace &t, const QByteArray &packet, const QString &number)
    {
        return t.SaveTraceFile(packet, number);
    }
};

/*
 * Measures, draws and saves the pen trace. MeasureScannedTrace walks the closed outline once for
 * its box, perimeter and farthest point, and ScannedTraceLabelTexts turns those measures into
 * captions. DrawScannedTrace reads mod_twain_EdgeScan::PenTracePoints, draws it on the host's
 * SourceContainer in millimetres, stores the measures in the editor state and sets the captions
 * through ScannedTraceLabelIndexes. ScaleKeeper puts the picture's scale back after drawing.
 * XYTraceFileBytes builds the trace file text, and SaveXYTrace asks for a job number and writes
 * that text under XYTraces.
 */
#include "capture/scanned_trace_display.h"

#include "base/app_globals.h"
#include "base/file_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "capture/pen_trace.h"
#include "editor/core/shape_editor_host.h"
#include "editor/core/shape_editor_state.h"
#include "platform/prompt.h"
#include "trace/trace_picture.h"

#include <QDir>

#include <cmath>
#include <numbers>

namespace mod_twain_Config
{

using modTranslate::Translate;

ScannedTraceMeasures MeasureScannedTrace(const std::vector<PointXY> &points)
{
    ScannedTraceMeasures m;
    if (points.empty())
        return m;
    // The bounds start at the first point, so a single point gives A and B of 0.
    double minX = points[0].X, maxX = minX, minY = points[0].Y, maxY = minY;
    // Starting at -1 lets the first point win even when it lies at the origin (distance 0); the
    // strict > below keeps the first of equally far points.
    double farthest = -1;
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointXY &p = points[i];
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
        // The modulo joins the last point back to the first, so C is the closed perimeter: the
        // square (0,0),(1,0),(1,1),(0,1) gives four sides of 1, C = 4. A single point pairs with
        // itself and gives C = 0.
        const PointXY &next = points[(i + 1) % points.size()];
        m.C += std::hypot(next.X - p.X, next.Y - p.Y);
        // The distance is measured from the origin of the trace, not from the centre of its box.
        const double d = std::hypot(p.X, p.Y);
        if (d > farthest) {
            farthest = d;
            k = i;
        }
    }
    m.A = maxX - minX;
    m.B = maxY - minY;
    m.ED = 2 * farthest;
    // atan2 gives -180 to 180 degrees; a farthest point at (0,-5) gives -90, which becomes 270
    // below.
    double eda = std::atan2(points[k].Y, points[k].X) * 180 / std::numbers::pi;
    if (eda < 0)
        eda += 360;
    // A tiny negative angle plus 360 can round to exactly 360, which is folded to 0 to keep the
    // range below 360.
    m.EDA = eda >= 360 ? 0 : eda;
    return m;
}

std::array<QString, 6> ScannedTraceLabelTexts(const ScannedTraceMeasures &m, int scanEye)
{
    const QString pattern = QStringLiteral("####0.00");
    // The order A, B, C, ED, EDA, side must match ScannedTraceLabelIndexes, because
    // DrawScannedTrace pairs the two arrays index by index. A scanEye of 0 gives Right, and any
    // other value gives Left.
    return {
        Translate(QStringLiteral("A")) + QStringLiteral(":  ") + numtext::format(m.A, pattern),
        Translate(QStringLiteral("B")) + QStringLiteral(":  ") + numtext::format(m.B, pattern),
        Translate(QStringLiteral("C")) + QStringLiteral(": ") + numtext::format(m.C, pattern),
        Translate(QStringLiteral("ED")) + QStringLiteral(":  ") + numtext::format(m.ED, pattern),
        Translate(QStringLiteral("EDA")) + QStringLiteral(":    ") +
            numtext::format(m.EDA, QStringLiteral("####0")),
        Translate(QStringLiteral("Side")) + QStringLiteral(":  ") +
            Translate(scanEye == 0 ? QStringLiteral("Right") : QStringLiteral("Left")),
    };
}

namespace
{

// Restores a picture's scale on every way out.
class ScaleKeeper
{
public:
    // With a null picture nothing is recorded, and the destructor does nothing.
    explicit ScaleKeeper(TracePicture *picture) : m_picture(picture)
    {
        if (!picture)
            return;
        m_mode = picture->scaleMode();
        m_left = picture->scaleLeft();
        m_top = picture->scaleTop();
        m_width = picture->scaleWidth();
        m_height = picture->scaleHeight();
    }
    ~ScaleKeeper()
    {
        if (!m_picture)
            return;
        // A user scale is rebuilt from its saved corner and size; any other mode is restored by
        // setting the mode alone.
        if (m_mode == TracePicture::ScaleMode::User)
            m_picture->setScale(m_left, m_top, m_left + m_width, m_top + m_height);
        else
            m_picture->setScaleMode(m_mode);
    }
    // Without copies there is one keeper, so the scale is restored only once.
    ScaleKeeper(const ScaleKeeper &) = delete;
    ScaleKeeper &operator=(const ScaleKeeper &) = delete;

private:
    TracePicture *m_picture;
    // These defaults are read only when a picture was recorded, and then they have been
    // overwritten.
    TracePicture::ScaleMode m_mode = TracePicture::ScaleMode::Pixels;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
};

} // namespace

bool DrawScannedTrace(ShapeEditorState &state, ShapeEditorHost &host)
{
    const std::vector<PointXY> &points = mod_twain_EdgeScan::PenTracePoints;
    // A first point at the origin counts as no trace. Returning here, before anything is drawn,
    // leaves the image, state and labels untouched.
    if (points.empty() || (points[0].X == 0 && points[0].Y == 0))
        return false;
    host.SetImage1Visible(false);
    TracePicture *picture = host.SourceContainer();
    // The keeper is made before clear and setScaleMode, so that the millimetre mode is undone on
    // every return below, the early one included.
    const ScaleKeeper keeper(picture);
    // The !(x > 0) form also catches NaN. The corrected factor is written back to the global, not
    // just used for this drawing.
    if (!(app::HBias > 0))
        app::HBias = 1;
    if (!(app::VBias > 0))
        app::VBias = 1;
    double w = 0, h = 0;
    if (picture) {
        picture->clear();
        picture->setScaleMode(TracePicture::ScaleMode::Millimetres);
        w = picture->scaleWidth();
        h = picture->scaleHeight();
        const QColor blue(0, 0, 255);
        picture->drawLine(QPointF(0.001, h / 2), QPointF(w, h / 2), blue);
        picture->drawLine(QPointF(w / 2, 0.001), QPointF(w / 2, h), blue);
    }
    // With fewer than 10 points only the centre lines are drawn; the state and labels keep their
    // old values, yet the result is true.
    if (points.size() < 10)
        return true;
    if (picture) {
        const auto place = [&](const PointXY &p) {
            // The trace's origin lands on the picture's centre. Y is negated so that positive Y
            // points up. For example, w = 100, h = 80, point (10, 5) and both factors 1 give (60,
            // 35).
            return QPointF(w / 2 + p.X * app::HBias, h / 2 - p.Y * app::VBias);
        };
        for (std::size_t i = 0; i < points.size(); ++i)
            picture->drawLine(place(points[i]), place(points[(i + 1) % points.size()]));
        picture->refresh();
    }
    // The measures use the raw trace coordinates; HBias and VBias affect only the drawing.
    const ScannedTraceMeasures m = MeasureScannedTrace(points);
    state.ShapeA = m.A;
    state.ShapeB = m.B;
    state.ShapeC = m.C;
    state.ShapeED = m.ED;
    state.ShapeEDA = m.EDA;
    const std::array<QString, 6> texts = ScannedTraceLabelTexts(m, app::ScanEye);
    for (std::size_t i = 0; i < texts.size(); ++i)
        host.SetLabelCaption(ScannedTraceLabelIndexes[i], texts[i]);
    return true;
}

} // namespace mod_twain_Config

namespace mod_twain_EdgeScan
{

QByteArray XYTraceFileBytes(const std::vector<PointXY> &points)
{
    const QString pattern = QStringLiteral("0.00");
    // The first line holds the single byte 1 followed by CR LF.
    QByteArray out("\x01\r\n");
    // This is only a size hint of about 16 bytes per point line.
    out.reserve(static_cast<qsizetype>(points.size() * 16 + 8));
    for (const PointXY &p : points)
        out += (numtext::format(p.X, pattern) + QLatin1Char(',') + numtext::format(p.Y, pattern)).toLatin1() +
               "\r\n";
    // The closing "0,0" line follows the points even when there are none.
    out += "0,0\r\n";
    return out;
}

void SaveXYTrace(const std::vector<PointXY> &points)
{
    using modTranslate::Translate;
    platform::InputRequest request;
    request.prompt =
        QStringLiteral("Enter the job number you want to assign to this trace or click Cancel to abort.");
    request.title = QStringLiteral("Save XY Trace Data");
    const std::optional<QString> answer = platform::prompt().inputBox(request);
    // Cancel gives no value; it and an empty answer both leave before any folder is made.
    if (!answer || answer->isEmpty())
        return;
    const QString folder = app::joinPath(app::AppPath, QStringLiteral("XYTraces"));
    // An existing folder is fine here; a folder that cannot be made surfaces as a failed write and
    // its error text.
    QDir().mkpath(folder);
    QString name = *answer;
    // Only spaces are trimmed from either end, not tabs or other blanks.
    while (name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    QString error;
    bool saved = false;
    // The file stays inside XYTraces: a separator would name another folder.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        error = Translate(QStringLiteral("A job number cannot hold a folder separator."));
    else
        saved = mod_Quarn_DB::WriteFileBytes(folder + QLatin1Char('/') + name + QStringLiteral(".txt"),
                                             XYTraceFileBytes(points), &error);
    // The writer's error text, possibly empty, is appended to the message.
    if (!saved)
        platform::messageBox(Translate(QStringLiteral("There was a problem saving the trace data.")) +
                                 QLatin1Char(' ') + error,
                             platform::Buttons::Ok, Translate(QStringLiteral("Error Saving Trace")),
                             platform::Icon::Critical);
    else
        platform::messageBox(Translate(QStringLiteral("The trace data has been saved.")),
                             platform::Buttons::Ok, Translate(QStringLiteral("Trace Saved")));
}

} // namespace mod_twain_EdgeScan

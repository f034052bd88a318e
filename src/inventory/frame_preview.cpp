#include "inventory/frame_preview.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "db/recordset.h"
#include "drill/drill_row.h"
#include "trace/trace_drawing.h"
#include "trace/trace_picture.h"
#include "trace/value_lists.h"

#include <algorithm>

namespace inventory
{

namespace
{

constexpr long Blue = 0xFF0000;
// Far wider than any picture: keeps a wild diameter or factor a whole number.
constexpr double WidestPen = 10000;

QStringList listOf(const db::Recordset &rs, const QString &eye, const char *column)
{
    return mod_Quarn_NewOMAcode::SplitValueList(rs.text(eye + QLatin1String(column)));
}

} // namespace

PreviewLists ReadPreviewLists(const db::Recordset &rs, int eye)
{
    // text() reads "" without a current row.
    const QString letter = eye == 0 ? QStringLiteral("R") : QStringLiteral("L");
    return {listOf(rs, letter, "-TraceData"), listOf(rs, letter, "-TraceUnevenAngles"),
            listOf(rs, letter, "-ShelfData"), listOf(rs, letter, "-ShelfUnevenAngles")};
}

std::vector<PreviewFeature> ReadPreviewFeatures(qint32 frameId, int side)
{
    std::vector<PreviewFeature> features;
    db::Recordset rs;
    if (!rs.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? and [Side] = ? order by [ID] ASC"),
                 {frameId, side == 0 ? QStringLiteral("R") : QStringLiteral("L")}))
        return features;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const VCADrillDataRow row = mod_ConvertDrillPoints::ReadDrillRow(rs);
        const DrillCoordinates &at = row.Sets[ReferenceCenter];
        features.push_back({row.Rectangle, at.X.value_or(0), at.Y.value_or(0), at.EndX.value_or(0),
                            at.EndY.value_or(0), row.HoleDiam.value_or(0)});
    }
    return features;
}

void DrawPreviewOutline(TracePicture &picture, const PreviewLists &lists)
{
    using namespace mod_Quarn_NewOMAcode;
    picture.clear();
    SetMillimetreScale(picture);
    picture.setDrawWidth(1);
    if (lists.traceRadii.size() < app::MinTracePoints) {
        picture.refresh(); // shows the cleared picture
        return;
    }
    EyeValues a{}, b{}, c{}, ed{}, eda{};
    const long back = mod_Quarn_Config::GetTraceBackColor();
    DrawTraceAndMeasure(picture, false, 0, lists.traceRadii, lists.traceAngles, a, b, c, ed, eda,
                        mod_Quarn_Config::GetTraceColor(), back, Blue, lists.shelfRadii, lists.shelfAngles,
                        mod_Quarn_Config::GetShelfColor());
}

int HolePenWidth(double diameter)
{
    const double mm = diameter > 0 ? diameter : 1.0;
    const double pixels = std::clamp(mm * 4 * app::HBias, 1.0, WidestPen);
    return static_cast<int>(numtext::roundToInteger(pixels));
}

void DrawRectangle(TracePicture &picture, double x1, double y1, double x2, double y2)
{
    picture.drawLine({x1, y1}, {x2, y1});
    picture.drawLine({x2, y1}, {x2, y2});
    picture.drawLine({x2, y2}, {x1, y2});
    picture.drawLine({x1, y2}, {x1, y1});
}

void DrawPreviewFeatures(TracePicture &picture, const std::vector<PreviewFeature> &features)
{
    using mod_Quarn_NewOMAcode::SetMillimetreScale;
    for (const PreviewFeature &f : features) {
        SetMillimetreScale(picture);
        const bool single = f.endX == 0 && f.endY == 0;
        // The scale grows downwards: Y is drawn negated.
        const QPointF start(f.x, -f.y);
        const QPointF end = single ? start : QPointF(f.endX, -f.endY);
        picture.setForeColor(mod_Quarn_Config::colorFromNumber(Blue));
        if (f.rectangle) {
            picture.setDrawWidth(1);
            DrawRectangle(picture, start.x(), start.y(), end.x(), end.y());
        } else {
            picture.setDrawWidth(HolePenWidth(f.diameter));
            picture.drawLine(start, end);
        }
    }
    SetMillimetreScale(picture);
    picture.refresh();
}

} // namespace inventory

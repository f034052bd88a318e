/*
 * Reads one eye's trace and shelf value lists from the current row of a frame recordset, and the
 * drill rows of one side of a frame, then draws them on a trace picture. ReadPreviewLists uses the
 * caller's recordset at its current position, while ReadPreviewFeatures runs its own query by
 * frame ID and side letter. DrawPreviewOutline clears the picture and sets its millimetre scale,
 * so it has to run before DrawPreviewFeatures; run the other way round, the features would be
 * cleared.
 */
#include "inventory/frame_preview.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "db/recordset.h"
#include "drill/drill_drawing.h"
#include "trace/trace_drawing.h"
#include "trace/trace_picture.h"
#include "trace/value_lists.h"

namespace inventory
{

namespace
{

constexpr long Blue = 0xFF0000;

// The column name is the eye letter followed by the suffix. For example, "R" with "-TraceData"
// reads column "R-TraceData". Its text is then split into separate values by SplitValueList.
QStringList listOf(const db::Recordset &rs, const QString &eye, const char *column)
{
    return mod_Quarn_NewOMAcode::SplitValueList(rs.text(eye + QLatin1String(column)));
}

} // namespace

PreviewLists ReadPreviewLists(const db::Recordset &rs, int eye)
{
    // text() reads "" without a current row.
    const QString letter = eye == 0 ? QStringLiteral("R") : QStringLiteral("L");
    // The braced values follow PreviewLists' field order: trace radii, trace angles, shelf radii,
    // shelf angles.
    return {listOf(rs, letter, "-TraceData"), listOf(rs, letter, "-TraceUnevenAngles"),
            listOf(rs, letter, "-ShelfData"), listOf(rs, letter, "-ShelfUnevenAngles")};
}

std::vector<VCADrillDataRow> ReadPreviewFeatures(qint32 frameId, int side)
{
    std::vector<VCADrillDataRow> rows;
    db::Recordset rs;
    // The parameters bind in order: frameId to [FrameID], then the side letter to [Side]. A failed
    // open returns the still empty vector.
    if (!rs.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? and [Side] = ? order by [ID] ASC"),
                 {frameId, side == 0 ? QStringLiteral("R") : QStringLiteral("L")}))
        return rows;
    // Each row is converted in query order, so the result keeps ascending ID order.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows.push_back(mod_ConvertDrillPoints::ReadDrillRow(rs));
    return rows;
}

void DrawPreviewOutline(TracePicture &picture, const PreviewLists &lists)
{
    using namespace mod_Quarn_NewOMAcode;
    picture.clear();
    SetMillimetreScale(picture);
    picture.setDrawWidth(1);
    // With fewer radii than app::MinTracePoints, only the cleared, scaled picture is shown, with
    // no outline, shelf or box.
    if (lists.traceRadii.size() < app::MinTracePoints) {
        picture.refresh(); // shows the cleared picture
        return;
    }
    // These zero-initialized eye values are handed to DrawTraceAndMeasure; nothing here reads them
    // after the call.
    EyeValues a{}, b{}, c{}, ed{}, eda{};
    const long back = mod_Quarn_Config::GetTraceBackColor();
    DrawTraceAndMeasure(picture, false, 0, lists.traceRadii, lists.traceAngles, a, b, c, ed, eda,
                        mod_Quarn_Config::GetTraceColor(), back, Blue, lists.shelfRadii, lists.shelfAngles,
                        mod_Quarn_Config::GetShelfColor());
}

void DrawPreviewFeatures(TracePicture &picture, const std::vector<VCADrillDataRow> &rows)
{
    mod_ConvertDrillPoints::DrawDrillFeatures(picture, rows, PreviewFallbackDiameter,
                                              mod_ConvertDrillPoints::DrillColour);
}

} // namespace inventory

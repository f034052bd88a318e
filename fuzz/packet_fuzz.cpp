// The packet reader on any bytes: parsing, the derived values of both eyes and
// the label look-ups.

#include "trace/vca_trace.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray packet(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    clsVCATrace trace;
    // Every later call works on what ProcessTrace parsed from the input; all results are dropped,
    // so only crashes and sanitizer reports count.
    trace.ProcessTrace(packet);
    trace.IsPacket();
    // Each per-eye query runs for side 0 and side 1.
    for (int side = 0; side < 2; ++side) {
        for (const clsVCATrace::Block block :
             {clsVCATrace::Block::Trace, clsVCATrace::Block::Shelf, clsVCATrace::Block::Z})
            trace.Fault(block, side);
        trace.Rx_ShelfDataString(side);
        trace.A(side);
        trace.B(side);
        trace.ED(side);
        trace.EDA(side);
        trace.FCRV(side);
        trace.ComputeFramebase(side);
        trace.RadianCount(side);
        trace.GetBevelDataString(side);
        trace.VCALabelValue(QStringLiteral("HBOX"), side);
        QStringList list;
        // One list is handed to all three array getters in turn, so each may start with what the
        // previous one left in it.
        trace.Rx_GetRadianArray(side, list);
        trace.Rx_GetAngleArray(side, list);
        trace.Rx_GetZDataArray(side, list);
        QStringList centre, box, edge;
        trace.GetDrilleData(centre, box, edge, side);
    }
    trace.DBL();
    trace.FrameType();
    trace.VCALabelGetAll(QStringLiteral("DRILLE"));
    trace.VCALabelMultiLine(QStringLiteral("R"), 1);
    // upper starts at 0 before ExtractVCAValueArray is given it.
    int upper = 0;
    trace.ExtractVCAValueArray(QStringLiteral("R"), 1, upper);
    return 0;
}

// The drawing reader on any bytes: group codes, blocks and inserts, curves,
// the joining of pieces, the outline's radii and its packet.

#include "capture/dxf_drawing.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const capture::DrawingOutline outline = capture::outlineFromDrawing(bytes, 400);
    if (outline.error.isEmpty())
        capture::drawingPacket(outline);
    return 0;
}

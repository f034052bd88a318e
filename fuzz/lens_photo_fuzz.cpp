// A lens photo file of any content: it decodes or says why not, and a decoded
// photo turns into its square and takes a place under a shape.

#include "editor/view/lens_overlay.h"
#include "fuzz_support.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::programFolder();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    const QImage photo = ReadLensPhotoData(bytes, error);
    if (photo.isNull() == error.isEmpty())
        std::abort(); // a photo or a reason, never both or neither
    if (photo.isNull() || photo.width() > 2000 || photo.height() > 2000)
        return 0; // a large photo decodes; turning it is not what this target checks
    const QImage turned = RotatePicture(photo, 33);
    if (turned.width() != photo.width() || turned.height() != photo.width())
        std::abort();
    ShapeEditorState state;
    state.MagnifiedWidth = 800;
    state.MagnifiedHeight = 600;
    state.ViewScale = 4;
    state.ShapeA = 50;
    state.ShapeB = 40;
    const OverlayPlacement place = PlaceOverlay(state, turned.size(), true, 1);
    if (!place.Shown || !std::isfinite(place.Rect.width()) || place.Rect.width() <= 0)
        std::abort();
    return 0;
}

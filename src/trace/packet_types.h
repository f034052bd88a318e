#pragma once
// Edge-type codes of the frame table and the ETYP/FTYP fields of a packet, and
// packet number texts.
//
// Edge-type code: "1" plastic bevel, "2" metal bevel, "3" rimless, "4" groove,
// "5" custom, "0" none, "?" unknown. ETYP: "1" bevel, "2" rimless, "3" groove,
// "4" custom. FTYP: "1" plastic, "2" metal, "3" rimless or grooved mount.
// Codes compare as whole texts, exactly.

#include <QString>
#include <QStringList>

#include <optional>

namespace mod_Quarn_DB {

// The leading number of `text` as packet text: "?" when it is 0, when the
// text holds no number or one too large for a double; rounded to `decimals`
// places (halves to even) when decimals > 0, never rounded otherwise; written
// as a plain decimal of up to 15 significant digits.
QString FormatOMANumber(const QString &text, int decimals);

// Edge-type code -> ETYP and FTYP; unknown codes (custom included) give "0".
void ETypeToOMATypes(const QString &edgeType, QString &etyp, QString &ftyp);

// The edge-type code an eye takes once its edge-finish segments went (a save
// in the record window, an import over a stored row): the code of the frame
// type the row shows; while it shows none, the left eye takes the right
// eye's code and the right eye keeps its own (`stored`).
QString EdgeCodeWithoutSegments(int eye, std::optional<qint32> frameType, const QString &stored,
                                const QString &rightEye);

// ETYP and FTYP -> edge-type code with the translated edge-type and frame-type
// names. An empty ETYP or "?" gives code "?", another unknown ETYP code "0";
// both with the names "Unknown".
void OMATypesToEType(QString &edgeType, const QString &etyp, const QString &ftyp, QString &edgeTypeName,
                     QString &frameTypeName);

// What an eye's stored lists make of its settings, as the record editor shows
// them and a packet sends them.
// An eye has a shelf while its shelf list (R-ShelfData, L-ShelfData) holds at
// least 4 characters; without one its shelf placement and shelf tool are
// "None" and the packet gives no shelf value for it.
bool EyeHasShelf(const QString &shelfData);
// An eye carries edge-finish segments while its segment text (R-BevelDetail,
// L-BevelDetail) holds more than 5 characters: its edge type is then
// "Custom", and with segments on both eyes so is the frame type. The packet
// sends such an eye's segments, and no single type for it.
bool EyeHasSegments(const QString &bevelDetail);
// The lines of an eye's segment text (0 right, 1 left) that go out as
// "_BEVEL=" records, as they read back: each of at least 4 characters
// without the CR and the ";" ending it, every 36000 in it as 35999; none
// when the text holds no segments. A line holding the other eye's record
// label or "_BEVEL=B;" (SegmentRecordLabels) is none: the other eye would
// read its record as a segment of its own too. The import stores these lines.
QStringList SegmentLines(const QString &bevelDetail, int eye);
// An eye is rimless, and a packet sends it no bevel values, by its edge type
// (code "3") or by segments (SegmentLines) that are all rimless, as the full
// circle sent for a rimless eye beside segments reads back.
bool EyeIsRimless(const QString &edgeType, const QString &bevelDetail, int eye);

} // namespace mod_Quarn_DB

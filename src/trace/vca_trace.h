#pragma once
// clsVCATrace: the reader of trace packets. One instance holds one packet:
// run ProcessTrace on the packet bytes (or LoadVCATrace on a stored frame
// file), then read the values. Per-eye values take a side: 0 right, 1 left.
//
// Packets are 8-bit text (Windows-1252); labels match with ASCII case rules.
// Received lists are the packet's own texts joined by ";".

#include "trace/packet_text.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TracePicture;

class clsVCATrace
{
public:
    // The packet after line-end normalisation. Assigning it changes what the
    // label look-ups find, never a parsed value.
    QByteArray EntirePacket;

    // Reads the stored frame file of a trace number (SaveFolder/TraceNum.Frame)
    // and parses it. False when the file is missing or empty, or when TraceNum
    // does not name a file inside the folder. FolderPath is not used.
    bool LoadVCATrace(const QString &TraceNum, const QString &FolderPath = QString());
    // Stores, normalises and parses a whole packet.
    void ProcessTrace(const QByteArray &TracePacket);
    // The normalised text of a trace number's stored frame file, not parsed;
    // empty when missing, empty, or when TraceNum names no file in the folder.
    QByteArray GetVCATracePacket(const QString &TraceNum) const;

    double DBL() const;
    // Measures of the side's trace in millimetres (EDA in degrees). Index
    // outside 0..1 throws std::out_of_range, as do FCRV and BEVC.
    double A(int Index) const;
    double B(int Index) const;
    double c(int Index) const;
    double ED(int Index) const;
    double EDA(int Index) const;
    QString FrameType() const;
    QString EdgeType() const;
    double FCRV(int Index) const;
    double BEVC(int Index) const;
    QString FTYP() const;
    QString VLframeType() const;
    QString VLFrameTypeLongName() const;
    QString ETyp() const;
    QString Instructions() const;
    QByteArray VCATracePacket() const;
    QString TFormat(int side) const;
    QString SFormat(int side) const;
    QString ZFormat(int side) const;
    double RadianCount(int side) const;
    double ZDataCount(int side) const;
    double SDataCount(int side) const;
    QString Rx_RadianString(int side) const;
    QString Rx_AngleString(int side) const;
    QString Rx_ZDataString(int side) const;
    QString Rx_ZAngleString(int side) const;
    QString Rx_ShelfDataString(int side) const;
    QString Rx_ShelfAngleString(int side) const;
    QString VCA_RadianString(int side) const;
    QString VCA_AngleString(int side) const;
    QString VCA_ZDataString(int side) const;
    QString VCA_ZAngleString(int side) const;
    QString VCA_SDataString(int side) const;
    QString VCA_SAngleString(int side) const;
    // Array accessors: the list split at ";" (no element for an empty list).
    // A side outside 0..1 leaves one empty element (none for VCA_GetRadianArray).
    void VCA_GetRadianArray(int side, QStringList &RadArray) const;
    void Rx_GetRadianArray(int side, QStringList &RadArray) const;
    void Rx_GetAngleArray(int side, QStringList &AngArray) const;
    void Rx_GetZDataArray(int side, QStringList &ZDatArray) const;
    void Rx_GetSDataArray(int side, QStringList &SDatArray) const;
    void Rx_GetSAngleArray(int side, QStringList &SAngArray) const;

    // One eye's part of a label's value ("HBOX=" right ";" left); an empty part
    // takes the other eye's; any other side gives the whole value.
    QString VCALabelValue(const QString &VCALabel, int side) const;
    // A label's whole value, double quotes removed.
    QString VCALabelGetAll(const QString &VCALabel) const;
    // The lines that begin with the label: run GroupNumber (runs of adjacent
    // lines numbered 1, 2, ... in packet order, a run on the first line 0), or
    // every such line for GroupNumber 0; joined by LF.
    QString VCALabelMultiLine(const QString &VCALabel, int GroupNumber) const;
    // Base-curve estimate of the side in dioptres (0.1 to 15) from its Z values
    // and radii, 6.0 unless both lists hold the same count of at least 10.
    double ComputeFramebase(int Index) const;
    // Field ArrayNum of a label's ";"-separated value; ArrayUBound receives
    // the number of the last field. A value without ";" comes back whole.
    QString ExtractVCAValueArray(const QString &Label, int ArrayNum, int &ArrayUBound) const;

    // The side's edge-finish segments from the "_BEVEL=" records, one
    // "type;start;end" line each (1/100 degree), CR LF between lines; "" when
    // there is none. A record for both eyes gives the left eye its mirror image.
    QString GetBevelDataString(int side) const;
    // Sorts the side's "DRILLE=" records (whole lines in capitals) by their
    // reference field into the centre, box and edge lists: those the reader
    // takes (mod_Quarn_DB::HoleRecordKind), in any case. Records go to the
    // next index from 1 on; element 0 is the caller's (an empty one is added to
    // an empty list). A list without a record of its reference stays as it was.
    // Records for both eyes come as the right eye's, mirrored for the left.
    // True when the packet holds "DRILLE=" (ASCII case ignored).
    bool GetDrilleData(QStringList &CenterList, QStringList &BoxList, QStringList &EdgeList, int side) const;
    // The side's older "DRILL=" lines and those for both eyes, in capitals,
    // as the whole list; false (the list untouched) when there is none.
    bool GetDrillData(QStringList &DrillList, int side) const;

private:
    // A right-eye "DRILLE=" record as the left eye's; "" when it has fewer
    // than 8 fields or no reference.
    static QString MirrorDrilleRecord(const QString &Record);

public:

    // Writes a packet to a full path as it is; false when it could not be
    // written (an existing file then stays as it was).
    bool ExportNewTraceToFile(const QByteArray &NewTracePacket, const QString &FileName) const;
    // Stretches the stored outline of a trace number towards a box height B,
    // resamples it at even angles and writes the file back with new radius
    // records and box values. False when nothing was written.
    bool ChangeFrameB(const QString &Tnum, int Method, double DesiredB);
    // Trace, Z and shelf blocks of a format other than 1 or 5 (binary-encoded
    // or vendor formats) are not read: their lists stay empty and their
    // measures 0, while their format lines and point counts are kept. True
    // when a trace block is such a block: the packet holds no shape to import.
    bool UnreadableFormat() const { return HasUnreadableFormat; }
    // The blocks a format line counts the points of.
    enum class Block { Trace, Shelf, Z };
    // Why a counted block of an eye was not read.
    enum class BlockFault {
        None,
        // Cut short: fewer values (or, where the block has angles, fewer
        // angles) than its format line counts, or its last value stands at the
        // end of a packet whose last line has no line break.
        Cut,
        NoPoints, // its format line counts fewer than 1 point
        // A value that can be no measure (packettext::isMeasure) among its
        // values or angles.
        NotMeasure,
    };
    // A block with a fault is read as if the eye had none of that kind: its
    // lists are then the other eye's mirror image, or empty.
    BlockFault Fault(Block block, int side) const
    {
        return Faults.at(static_cast<std::size_t>(block)).at(static_cast<std::size_t>(side));
    }
    bool BrokenTrace(int side) const { return Fault(Block::Trace, side) != BlockFault::None; }
    // True when the side's trace held radii that can be no measure
    // (packettext::isMeasure): each was left out as a missed point, its angle
    // with it.
    bool DroppedNotMeasures(int side) const { return TraceNotMeasures.at(static_cast<std::size_t>(side)); }
    // True when the packet is text holding at least one record the reader
    // knows (mod_Quarn_DB::HoldsKnownRecord); anything else is no packet.
    bool IsPacket() const { return HoldsRecords; }

    // True when neither the side's trace nor its shelf has own angles, or when
    // their angle steps stay within one degree of the first step.
    bool EvenAngles(int side) const;

private:
    friend struct clsVCATraceTestAccess;

    double ComputeSagitta(double curve, double refractiveIndex, double diameter) const;
    void ParseTraceRecords(QByteArray &T);
    QByteArray GetLabelText(const QByteArray &label) const;
    QByteArray GetSideValue(const QByteArray &label, int side) const;
    void SetPictureScale(TracePicture &picture) const;
    void ComputeSideDimensions(int side);
    bool SaveTraceFile(const QByteArray &packet, const QString &traceNumber) const;
    QString FormatRecordLines(QString &label, const QStringList &values, const QString &separator) const;
    static void CenterPoints(std::vector<double> &X, std::vector<double> &Y, double &width, double &height);
    static bool IsBetween(double value, double bound1, double bound2, bool inclusive);
    void ParseShelfRecords(QByteArray &T);
    void ParseZRecords(QByteArray &T);
    // Angles in packet units: hundredths of a degree (divisor 100), or degrees
    // in a format-5 block (divisor 1).
    // The numbers of the mirrored texts go to valueNumbers and angleNumbers
    // when given.
    void MirrorSide(QString &values, QString &angles, double angleDivisor = 100,
                    std::vector<double> *valueNumbers = nullptr, std::vector<double> *angleNumbers = nullptr) const;

    using PerSideText = std::array<QString, 2>;
    using PerSideNumber = std::array<double, 2>;
    using PerSideCount = std::array<int, 2>;
    using PerSideNumbers = std::array<std::vector<double>, 2>;

    // An eye without values becomes the mirror of the other eye (to: 0 or 1),
    // in the units of the other eye's format line. The numbers of the new
    // texts go to valueNumbers and angleNumbers when given.
    void DeriveEye(std::size_t to, const PerSideText &formatLines, PerSideText &values, PerSideText &angles,
                   PerSideCount &counts, PerSideNumbers *valueNumbers = nullptr,
                   PerSideNumbers *angleNumbers = nullptr) const;

    // Indexes EntirePacket for the label look-ups: its upper-case copy and
    // where its lines start. Look-ups use the index while EntirePacket is the
    // text it was built from.
    void IndexPacket();
    bool Indexed() const;
    // The index of a packet text, built anew unless it is the indexed one.
    const packettext::PacketIndex &IndexOf(const QByteArray &T);

    // The shelf and Z readers share one reader of a format line with its value
    // and angle records.
    struct OutlineRecords;
    void ParseOutlineRecords(QByteArray &T, const OutlineRecords &kind);

    QString FrameFolder;
    PerSideText RxRadians, RxAngles, RxZData, RxZAngles, RxShelfData, RxShelfAngles;
    PerSideText VcaRadians, VcaAngles, VcaZData, VcaZAngles, VcaShelfData, VcaShelfAngles;
    PerSideNumber BoxWidth{}, BoxHeight{}, Circumference{}, EffectiveDiameter{}, EffectiveDiameterAngle{};
    PerSideNumber FrameCurve{}, BevelCurve{};
    double DblValue = 0.0;
    QString FTypText, ETypText;
    QString FrameTypeLetter;
    QString FrameTypeText, EdgeTypeText;
    PerSideCount TraceValueCount{}, ZValueCount{}, ShelfValueCount{};
    PerSideText TraceFormatLine, ZFormatLine, ShelfFormatLine;
    // The numbers of the received radius and angle lists, item by item.
    PerSideNumbers RadiusNumbers, AngleNumbers;
    bool HasUnreadableFormat = false;
    std::array<std::array<BlockFault, 2>, 3> Faults{};
    std::array<bool, 2> TraceNotMeasures{};
    // The eyes the packet gives a trace format line of, as ParseTraceRecords
    // found them for ParseZRecords, which reads the same packet after it.
    std::array<bool, 2> TraceLineGiven{};
    bool HoldsRecords = false;
    QByteArray IndexedPacket;
    packettext::PacketIndex Index;
};

// The routines that keep a packet's unhandled lines, in both job modes, and
// leave out those a written packet holds; the tests of what is a packet.

#include "base/app_globals.h"
#include "trace/unhandled_records.h"

#include <array>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray packet(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const bool jobMode : {false, true}) {
        app::CommandLineJobMode = jobMode;
        // The kept lines against a packet that holds their records.
        mod_Quarn_DB::WithoutRecordsOf(mod_Quarn_DB::GetUnhandledOMARecords(packet), packet);
    }
    app::CommandLineJobMode = false;
    // The records that describe what a row owns, settled against it: the
    // packet as kept lines and as a Data2 reference.
    const std::array<mod_Quarn_DB::EyeHeights, 2> row{
        mod_Quarn_DB::EyeHeights{QStringLiteral("1.50;1.60"), QString()}, mod_Quarn_DB::EyeHeights{}};
    mod_Quarn_DB::OwnedAsSent asSent;
    asSent.heights = mod_Quarn_DB::HeightsOf(packet, row).asSent;
    asSent.holes = {true, false};
    asSent.rowHeights = {QByteArray("ZFMT=1;2;E;R;F\r\nZ=150;160\r\n"),
                         QByteArray("ZFMT=1;2;E;L;F\r\nZ=1;2\r\n")};
    mod_Quarn_DB::WithoutStaleRecords(packet, asSent);
    mod_Quarn_DB::HolesAsSent(
        packet, 0, mod_Quarn_DB::EyeHoles{QStringLiteral("DRILLE=R;1"), QString(), QString()}, true);
    // The hole records the program neither reads nor sends.
    mod_Quarn_DB::UnreadHoleRecords(packet);
    // What makes a file a packet: its first lines, and the records naming it.
    mod_Quarn_DB::StartsWithKnownRecord(packet);
    mod_Quarn_DB::HoldsKnownRecord(packet);
    mod_Quarn_DB::NamesItself(packet);
    // The first line names the label to remove from the rest.
    const qsizetype end = packet.indexOf('\n');
    QByteArray text = end < 0 ? QByteArray() : packet.mid(end + 1);
    mod_Quarn_DB::RemoveOMARecords(text, packet.left(end < 0 ? 8 : end));
    mod_Quarn_DB::NormalizeNumberText(QString::fromLatin1(packet.left(64)));
    return 0;
}

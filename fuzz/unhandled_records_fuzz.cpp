// The routines that keep a packet's unhandled lines, in both job modes, and
// leave out those a written packet holds; the tests of what is a packet.

#include "base/app_globals.h"
#include "trace/unhandled_records.h"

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

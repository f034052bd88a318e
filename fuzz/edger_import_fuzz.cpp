// The edger import of one file on any bytes: parsing, the look-up of the
// stored row, every column written, and the drill rows, on a private database.
// Each input is imported twice (added, then found again) and rolled back.

#include "fuzz_support.h"

#include "base/app_globals.h"
#include "db/db_connection.h"
#include "db/recordset.h"
#include "import/edger/edger_import.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool opened = [] {
        const QString folder = fuzzsupport::programFolder();
        QFile::remove(app::DatabasePath);
        if (!QFile::copy(QStringLiteral(VANTREL_TEMPLATE_DB), app::DatabasePath) || !mod_Quarn_DB::OpenDatabase())
            std::abort();
        (void)folder;
        return true;
    }();
    (void)opened;

    const QByteArray packet(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    db::Transaction outer;
    for (int pass = 0; pass < 2; ++pass) {
        edgerimport::ImportContext context;
        context.CommandLineJobMode = size > 0 && (data[0] & 1) != 0;
        context.OverwriteTraceCheck = pass == 0 || (size > 1 && (data[1] & 1) != 0);
        context.readFile = [&packet](const QString &) { return packet; };
        context.SkippedFiles = nullptr;
        context.NotedFiles = nullptr;
        edgerimport::ImportThisQuarnJobFile(QStringLiteral("fuzz.vca"), QString(), context);
    }
    outer.rollback();
    app::ImportedCount = app::UpdatedCount = app::SkippedCount = 0;
    return 0;
}

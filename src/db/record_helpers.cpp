/*
 * Small helpers used by windows: cleaning and cutting text before it goes into a recordset field,
 * making a scratch-file name, storing the four calibration factors, looking up a UPC in
 * FrameInventory, creating the Frames folder and stopping a started program. Each helper stands
 * alone and shares no state except the app globals it reads or writes.
 */
#include "db/record_helpers.h"

#include "base/app_globals.h"
#include "base/illegal_chars.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "platform/owned_process.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace mod_Quarn_DataGridPrinter
{

// An unknown field name is ignored. The result of setValue is not checked, so a refused value
// leaves the field unchanged without any report.
void SetFieldText(db::Recordset &recordset, const QString &field, const QString &text)
{
    const int index = recordset.fieldIndex(field);
    if (index < 0)
        return;
    recordset.setValue(index, FieldText(recordset.field(index), text));
}

QString FieldText(const db::FieldInfo &field, const QString &text)
{
    QString cleaned = mod_Quarn_RemoveIllegalCharacters::RemoveIllegalCharacters(text, QStringLiteral("-"));
    // Only sized text columns are cut. For example, size 10 with 14 cleaned characters keeps the
    // first 10, while size 0 (unsized text) keeps everything.
    if (field.kind == db::FieldKind::Text && field.size > 0 && cleaned.size() > field.size)
        cleaned.truncate(field.size);
    return cleaned;
}

} // namespace mod_Quarn_DataGridPrinter

namespace mod_Quarn_DB
{

QString RandomTempFileName()
{
    // The name of a file QTemporaryFile could create (and removes again): random
    // and unused at this moment, in the program folder or else the temp folder.
    const QString pattern = QStringLiteral("XXXXXXXX.tmp");
    // An empty AppPath is skipped, and the first folder where a file can actually be created wins.
    for (const QString &folder : {app::AppPath, QDir::tempPath()}) {
        if (folder.isEmpty())
            continue;
        QTemporaryFile file(app::joinPath(folder, pattern));
        if (file.open())
            return QFileInfo(file.fileName()).fileName();
    }
    // When neither folder works, the name comes from QTemporaryFile's default template.
    QTemporaryFile file;
    file.open();
    return QFileInfo(file.fileName()).fileName();
}

void SaveCalibration()
{
    // The negated test also resets NaN, because every comparison with NaN is false.
    for (double *factor : {&app::VBias, &app::HBias, &app::PHBias, &app::PVBias})
        if (!(*factor > 0.1))
            *factor = 1.0;
    platform::SaveSetting(QStringLiteral("PHBias"), numtext::shortest(app::PHBias));
    platform::SaveSetting(QStringLiteral("PVBias"), numtext::shortest(app::PVBias));
    platform::SaveSetting(QStringLiteral("VBias"), numtext::shortest(app::VBias));
    platform::SaveSetting(QStringLiteral("HBias"), numtext::shortest(app::HBias));
}

bool UPCExists(const QString &upc, QString &tableName)
{
    tableName.clear();
    db::Recordset rs;
    // False only when the lookup ran and found no row; a found UPC and a failed lookup both fall
    // through to true.
    if (rs.open(QStringLiteral("select [UPC] from [FrameInventory] where [UPC] = ?"), {upc}) && rs.isEmpty())
        return false;
    tableName = modTranslate::Translate(QStringLiteral("Frame Inventory"));
    return true;
}

void CreateFramesFolder()
{
    QDir().mkpath(app::joinPath(app::AppPath, QStringLiteral("Frames")));
}

// A handle of 0 means no process id is known, so the program is found by its window title instead.
void CloseWindow(qint64 handle, const QString &title)
{
    if (handle != 0)
        platform::stopOwnedProcess(handle);
    else
        platform::stopOwnedProcessByTitle(title);
}

} // namespace mod_Quarn_DB

#pragma once
// The edger import window ("Import Job Data") run on one file as a technician
// runs it.

#include "base/app_globals.h"
#include "import/edger/frm_import_quarn_trace_data.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace testsupport
{

// "Import Job Data" of one file, as its window opens ("Overwrite existing
// data" ticked), every file of the folder chosen, its totals shown through
// `prompt`; the imported row's ID.
inline QString edgerImport(const QString &file, platform::ScriptedPrompt &prompt)
{
    const QString folder = QFileInfo(file).absolutePath() + QStringLiteral("/edger");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    EXPECT_TRUE(QFile::copy(file, folder + QLatin1Char('/') + QFileInfo(file).fileName()));
    platform::SaveSetting(QStringLiteral("LastJobImportDir"), folder);
    platform::ScopedDialogRunner runner([](QDialog &dialog) {
        auto &w = static_cast<frmImportQuarnTraceData &>(dialog);
        EXPECT_TRUE(w.OverwriteTraceCheck->isChecked());
        w.CmdSelectAll_Click();
        w.Command1_Click();
        return dialog.result();
    });
    app::CurrentRecordId = QStringLiteral("-1");
    app::ImportMode = 2; // job files, as the main window's menu sets it
    const std::size_t shown = prompt.shown.size();
    frmImportQuarnTraceData::ShowImport(nullptr);
    // The import's totals, and nothing else: the file was imported, not refused or aborted.
    EXPECT_EQ(prompt.shown.size(), shown + 1);
    if (prompt.shown.size() == shown + 1) {
        EXPECT_EQ(prompt.shown.back().title, QStringLiteral("Import Detail"));
    }
    return app::CurrentRecordId;
}

// The same with a prompt of its own.
inline QString edgerImport(const QString &file)
{
    platform::ScopedScriptedPrompt prompt;
    return edgerImport(file, *prompt);
}

} // namespace testsupport

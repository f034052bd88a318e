#pragma once
// The shape editor window opened on a recorded outline.

#include "editor/window/frm_shape_scanner_editor.h"
#include "session_host.h"

#include <memory>

struct EditorWindowRun : EditorRun {
    // A 40-point outline without a shelf opened for editing in a shown 1000 x 760 window.
    std::unique_ptr<frmShapeScannerEditor> openEditor()
    {
        record(40, false, false);
        return openRecord();
    }
    // The record as it stands opened for editing in a shown 1000 x 760 window.
    std::unique_ptr<frmShapeScannerEditor> openRecord()
    {
        host.record.editAction = QStringLiteral("EDIT");
        auto editor = std::make_unique<frmShapeScannerEditor>(host.record);
        EXPECT_TRUE(editor->Form_Load());
        editor->resize(1000, 760);
        editor->show();
        return editor;
    }
};

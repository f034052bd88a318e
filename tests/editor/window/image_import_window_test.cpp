#include "editor/window/frm_shape_scanner_editor.h"
#include "session_host.h"

#include "editor/view/trace_measures.h"
#include "platform/prompt.h"

using ImportWindow = EditorRun;

// The editor opened in IMPORT mode with the real importer and a chosen drawing.
TEST_F(ImportWindow, TheChosenDrawingBecomesTheOutline)
{
    frmShapeScannerEditor::importerFactory = [] { return std::make_unique<capture::LensImageImporter>(); };
    platform::ScopedScriptedPrompt prompt;
    for (const char *even : {"1", "0"}) {
        SCOPED_TRACE(even);
        platform::SaveSetting(QStringLiteral("UseEvenShape"), QLatin1String(even));
        prompt->files.push_back(QStringLiteral(VANTREL_TEST_DRAWINGS "/circle50.dxf"));
        host.record.editAction = QStringLiteral("IMPORT");
        frmShapeScannerEditor editor(host.record);
        ASSERT_TRUE(editor.Form_Load());
        DrawTraceInBackGround(editor.state, editor);
        EXPECT_NEAR(editor.state.ShapeA, 50.0, 0.011);
        EXPECT_NEAR(editor.state.ShapeB, 50.0, 0.011);
        if (QLatin1String(even) == QLatin1String("0")) { // the packet's own points and angles
            EXPECT_EQ(editor.state.TraceAngles.size(), editor.state.TraceRadii.size());
        }
        EXPECT_GT(editor.state.TraceRadii.size(), 300u);
    }
    frmShapeScannerEditor::importerFactory = nullptr;
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

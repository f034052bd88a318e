#include "editor/window/frm_shape_scanner_editor.h"
#include "session_host.h"

#include "editor/view/trace_measures.h"
#include "platform/prompt.h"

#include <QTabWidget>
#include <cmath>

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

// An outline imported without a lens photo is re-centred on its box: a
// circle of 20 mm whose centre lies 5 mm right of the importer's.
TEST_F(ImportWindow, AnOutlineWithoutAPhotoIsReCentred)
{
    struct OffCentreCircle : ImageImporter {
        int ImportImage(std::vector<double> &outline, long, std::vector<double> &shelf, long, long, const QString &,
                        const QString &) override
        {
            for (std::size_t i = 0; i < outline.size(); ++i) {
                const double a = 2 * M_PI * double(i) / double(outline.size());
                outline[i] = 100 * (5 * std::cos(a) + std::sqrt(400 - 25 * std::sin(a) * std::sin(a)));
            }
            std::fill(shelf.begin(), shelf.end(), 0.0);
            return 1;
        }
    };
    frmShapeScannerEditor::importerFactory = [] { return std::make_unique<OffCentreCircle>(); };
    platform::ScopedScriptedPrompt prompt;
    host.record.editAction = QStringLiteral("IMPORT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    frmShapeScannerEditor::importerFactory = nullptr;
    DrawTraceInBackGround(editor.state, editor);
    EXPECT_NEAR(editor.state.ShapeHalfA[0], 20.0, 0.05);
    EXPECT_NEAR(editor.state.ShapeHalfA[1], 20.0, 0.05);
    EXPECT_NEAR(editor.state.ShapeHalfB[0], 20.0, 0.05);
    // No drill feature is chosen in an import run: the Drilling tab waits for one.
    editor.show();
    EXPECT_FALSE(editor.SSTab1->isTabVisible(4));
}


// The record editor and the shape editor walked together through their
// modal runs, as the program wires them.

#include "records/records_fixture.h"
#include "support/window_walk.h"

#include "capture/image_import.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "platform/modal.h"
#include "platform/wait.h"
#include "records/frm_frame_edit_high_res.h"

#include <QPushButton>

using platform::Answer;
using testsupport::WindowWalk;

namespace
{

enum class Road { SaveExit, Discard, FileCancelled, FileRefused };

class RecordShapeWalk : public RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        platform::setWaitOverride([](double) { platform::processEvents(); });
        platform::SaveSetting(QStringLiteral("AutoDropDown"), QStringLiteral("0"));
        records::OpenShapeEditor = [](records::RecordEditorLink &record) {
            frmShapeScannerEditor::ShowEditor(record, QApplication::activeWindow());
        };
        frmShapeScannerEditor::importerFactory = [] { return std::make_unique<capture::LensImageImporter>(); };
    }
    void TearDown() override
    {
        frmShapeScannerEditor::importerFactory = nullptr;
        platform::setWaitOverride({});
        RecordsTest::TearDown();
    }
    const platform::ScopedDialogRunner modal{[](QDialog &d) { return d.exec(); }};
    static QString drawing(const char *name)
    {
        return QStringLiteral(VANTREL_TEST_DRAWINGS "/") + QLatin1String(name);
    }
};

} // namespace

// Import Image: whatever road the shape editor takes, the record editor comes
// back with the imported outline or its own, and the next save stores it.
TEST_F(RecordShapeWalk, ImportEndsBackInTheRecordEditorAndTheSaveStoresTheShape)
{
    const struct {
        Road road;
        bool newFrame;
    } cases[] = {{Road::SaveExit, true},       {Road::SaveExit, false},    {Road::Discard, false},
                 {Road::FileCancelled, false}, {Road::FileRefused, false}, {Road::FileCancelled, true}};
    const QString oldTrace = QStringList(400, QStringLiteral("21.00")).join(QLatin1Char(';'));
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.road));
        SCOPED_TRACE(c.newFrame);
        app::CurrentRecordId = c.newFrame ? QStringLiteral("-1")
                                          : QString::number(addFrame({{"JOB", "J1"}, {"R-TraceData", oldTrace},
                                                                      {"L-TraceData", oldTrace}}));
        platform::ScopedScriptedPrompt prompt;
        if (!c.newFrame)
            prompt->answers.push_back(Answer::Yes); // replace the current shape
        prompt->files.push_back(c.road == Road::FileCancelled ? QString()
                                : c.road == Road::FileRefused ? drawing("binary.dxf")
                                                              : drawing("rect_lwpolyline.dxf"));
        frmFrameEditHighRes editor;
        ASSERT_TRUE(editor.Form_Load());
        editor.Timer1->stop();

        QString traceBack;
        bool saved = false;
        WindowWalk walk;
        walk.then(QStringLiteral("record editor shown"), [&] { return WindowWalk::modal<frmFrameEditHighRes>(); },
                  [&] {
                      if (c.newFrame)
                          editor.model().SetFieldText(records::field::Job, QStringLiteral("J2"));
                      editor.Command7->click();
                  });
        if (c.road == Road::SaveExit || c.road == Road::Discard)
            walk.then(QStringLiteral("shape editor shown"), [] { return WindowWalk::modal<frmShapeScannerEditor>(); },
                      [&] {
                          auto *shape = WindowWalk::modal<frmShapeScannerEditor>();
                          (c.road == Road::SaveExit ? shape->Command1 : shape->Command11)->click();
                      });
        walk.then(QStringLiteral("record editor back"),
                  [&] { return WindowWalk::modal<frmFrameEditHighRes>() == &editor; },
                  [&] {
                      traceBack = editor.model().FieldText(records::exchange::RTraceData);
                      if (const QByteArray shots = qgetenv("VANTREL_IMPORT_SHOTS"); !shots.isEmpty())
                          editor.grab().save(QString::fromLocal8Bit(shots) +
                                             QStringLiteral("/import-%1-%2.png").arg(int(c.road)).arg(c.newFrame));
                      saved = editor.cmdUpdate_Click();
                      prompt->answers = {Answer::No, Answer::No}; // nothing more to save
                      editor.Command1_Click();
                  });
        walk.start();
        platform::execDialog(editor);
        ASSERT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
        ASSERT_TRUE(saved) << (prompt->shown.empty() ? std::string() : prompt->shown.back().text.toStdString());

        const qlonglong id = app::CurrentRecordId.toLongLong();
        ASSERT_GE(id, 1);
        const QString rows = stored(id, "R-TraceData").toString();
        EXPECT_EQ(rows, traceBack);
        if (c.road == Road::SaveExit) {
            EXPECT_NE(rows, oldTrace);
            EXPECT_NEAR(stored(id, "R-A").toDouble(), 50.0, 0.05);
            EXPECT_NEAR(stored(id, "R-B").toDouble(), 30.0, 0.05);
        } else if (!c.newFrame) {
            EXPECT_EQ(rows, oldTrace);
        }
        const std::vector<platform::MessageRequest> &shown = prompt->shown;
        if (c.road == Road::FileRefused) {
            ASSERT_FALSE(shown.empty());
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                    [](const auto &m) { return m.text.contains(QLatin1String("ASCII DXF")); }));
        }
    }
}

#include "session_host.h"
#include "capture/scanner_calibration.h"
#include "support/editor_state_fixture.h"
#include "editor/view/lens_overlay.h"
#include "support/fault_injection.h"

#include <QImage>
#include <QRegularExpression>

#include <functional>
#include <optional>

namespace
{

// An importer that answers with a fixed result and leaves the files it is given.
class FakeImporter : public ImageImporter
{
public:
    int result = 1;
    double radius = 2000; // 1/100 mm
    QByteArray packet;    // "Img2Qvz.txt"; none when empty
    bool photo = false;   // "LensImage.jpg"
    int calls = 0;
    int ImportImage(std::vector<double> &outline, long, std::vector<double> &shelf, long, long, const QString &,
                    const QString &folder) override
    {
        ++calls;
        for (double &r : outline)
            r = radius;
        for (std::size_t i = 0; i < shelf.size(); ++i)
            shelf[i] = i < 100 ? 2100 : 0;
        if (!packet.isEmpty())
            testsupport::writeFile(QDir(folder).filePath(QStringLiteral("Img2Qvz.txt")), packet);
        if (photo) {
            QImage image(20, 20, QImage::Format_RGB32);
            image.fill(Qt::gray);
            image.save(QDir(folder).filePath(LensImageFileName), "JPG");
        }
        return result;
    }
};

// A packet of the right eye with `points` radii of 22 mm at their own angles.
QByteArray unevenPacket(int points)
{
    QByteArray text = "REQ=FIL\r\nTRCFMT=1;" + QByteArray::number(points) + ";U;R;F\r\n";
    QByteArray r, a;
    for (int i = 0; i < points; ++i) {
        r += (i % 10 ? ";" : (i ? "\r\nR=" : "R=")) + QByteArray("2200");
        a += (i % 10 ? ";" : (i ? "\r\nA=" : "A=")) + QByteArray::number(qRound(i * 36000.0 / points));
    }
    return text + r + "\r\n" + a + "\r\n";
}

} // namespace

TEST_F(EditorRun, SettingsFollowTheirRules)
{
    platform::SaveSetting(QStringLiteral("TraceResolution"), QStringLiteral("300"));
    platform::SaveSetting(QStringLiteral("Smooth"), QStringLiteral("many"));
    platform::SaveSetting(QStringLiteral("HideRadiusLines"), QStringLiteral("yes"));
    platform::SaveSetting(QStringLiteral("PhantomPoints"), QStringLiteral("1"));
    platform::SaveSetting(QStringLiteral("VBias"), QStringLiteral("0"));
    platform::SaveSetting(QStringLiteral("HBias"), QStringLiteral("1.25"));
    state.Smooth = 7;
    ReadEditorSettings(state, controls, host);
    EXPECT_EQ(app::TracePointCount, 300);
    EXPECT_EQ(state.Smooth, 7); // not a number: kept
    EXPECT_EQ(controls.HideRadiusLinesCheck, 0);
    EXPECT_EQ(controls.PhantomPointsCheck, 1);
    EXPECT_EQ(app::VBias, 1.0);
    EXPECT_EQ(app::HBias, 1.25);
    EXPECT_EQ(controls.ShowOverlayCheck, 1);
    ASSERT_TRUE(load(QStringLiteral("NEW")));
    EXPECT_EQ(controls.ResolutionIndex, -1);
    EXPECT_EQ(controls.ThresholdCombo.at(controls.ThresholdIndex), QStringLiteral("20"));
    EXPECT_EQ(controls.MatrixCombo.at(controls.MatrixIndex), QStringLiteral("1x1"));
    // Without a scanner calibration the view takes a lens scan's nominal scale (then life size).
    EXPECT_EQ(state.ViewScale, capture::NominalPixelsPerMM);
    EXPECT_EQ(state.BaseViewScale, capture::NominalPixelsPerMM);
}

TEST_F(EditorRun, NewStartsFromACircleWithoutUndoEntry)
{
    host.record.frameTypeIndex = records::FrameTypeGroove;
    ASSERT_TRUE(load(QStringLiteral("NEW")));
    EXPECT_EQ(state.TraceRadii, std::vector<double>(400, 25.0));
    EXPECT_EQ(state.OriginalTraceRadii, state.TraceRadii);
    EXPECT_EQ(state.OriginalShelfRadii, std::vector<double>{0.0});
    EXPECT_EQ(app::TracePointCount, 400);
    EXPECT_EQ(state.UndoStack.size(), 1);
    EXPECT_EQ(controls.LockAxisCheck, (std::array<int, 2>{1, 0}));
    EXPECT_TRUE(state.ShapeUnchanged);
    EXPECT_FALSE(state.FormLoading);
    EXPECT_TRUE(host.timer1);
    EXPECT_TRUE(controls.EditingPanelVisible);
    EXPECT_FALSE(controls.CapturePanelVisible);
    // The segments come from the frame type, not from an earlier run.
    EXPECT_EQ(state.EdgeFinishSegments.size(), 1);
    EXPECT_EQ(host.log.count(QStringLiteral("CreateBevelOnStartup")), 1);
}

TEST_F(EditorRun, EditLoadsInOrderAndSetsTheLockBoxesFromTheAngles)
{
    record(36);
    host.record.scannedImage = true;
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    const char *order[] = {"LoadOverlayPicture", "LoadDrillFeatures", "CreateBevelOnStartup",
                           "RemoveMultipleShelves", "ApplyBoxSizeAdjustment", "RefreshShape", "ZoomToLifeSize"};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(logIndex(order[i - 1]), logIndex(order[i])) << order[i];
    EXPECT_EQ(state.UndoStack.size(), 1); // the loaded state is no undo entry
    EXPECT_FALSE(state.Command5Enabled);
    EXPECT_EQ(state.TraceRadii.size(), 36u);
    EXPECT_EQ(app::TracePointCount, 36);
    EXPECT_EQ(controls.LockAxisCheck, (std::array<int, 2>{1, 1}));
    EXPECT_TRUE(state.ShapeUnchanged);

    host.log.clear();
    record(36, true, false);
    host.record.scannedImage = false;
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    EXPECT_EQ(logIndex("LoadOverlayPicture"), -1);
    EXPECT_EQ(controls.LockAxisCheck, (std::array<int, 2>{0, 0}));

    record(3);
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    EXPECT_EQ(state.UndoStack.size(), 1); // fewer than 4 points: no undo entry
}

TEST_F(EditorRun, ScanShowsTheCapturePanelWithBothLockBoxes)
{
    ASSERT_TRUE(load(QStringLiteral("SCAN")));
    EXPECT_EQ(controls.LockAxisCheck, (std::array<int, 2>{1, 1}));
    EXPECT_FALSE(controls.EditingPanelVisible);
    EXPECT_TRUE(controls.CapturePanelVisible);
    EXPECT_TRUE(controls.ScannedImageTabVisible);
    EXPECT_EQ(state.TempImageFile, QDir(run.path()).filePath(QStringLiteral("scan.tmp")));
}

TEST_F(EditorRun, JobModeAndNormalModeCaptions)
{
    app::CommandLineJobMode = true;
    ASSERT_TRUE(load(QStringLiteral("NEW")));
    EXPECT_EQ(controls.Command1Caption, QStringLiteral("Save Frame Exit"));
    EXPECT_TRUE(controls.Command10Visible);
    EXPECT_FALSE(controls.HelpMenuVisible);
    EXPECT_FALSE(controls.ScannerMenusVisible);

    app::CommandLineJobMode = false;
    ASSERT_TRUE(load(QStringLiteral("NEW")));
    EXPECT_EQ(controls.Command1Caption, QStringLiteral("Save Exit"));
    EXPECT_FALSE(controls.Command10Visible);
    EXPECT_TRUE(controls.HelpMenuVisible);
    EXPECT_EQ(host.unloads, 0);
}

TEST_F(EditorRun, AnUnknownModeClosesAndTheUnloadStoresBoxesAndTabs)
{
    app::ShapeEditorResult = 1;
    platform::SaveSetting(QStringLiteral("HideRadiusLines"), QStringLiteral("1"));
    host.record.fields[records::exchange::Manufacturer] = QStringLiteral("Acme");
    EXPECT_FALSE(load(QStringLiteral("VIEW")));
    EXPECT_EQ(host.unloads, 1);
    EXPECT_EQ(app::ShapeEditorResult, 1);
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HideRadiusLines"), QString()), QStringLiteral("1"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HideCircumferenceLines"), QString()), QStringLiteral("0"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("LastManName"), QString()), QStringLiteral("Acme"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("LastFrameID"), QString()), QStringLiteral("7"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("FloatingMenuTab"), QString()), QStringLiteral("0"));
}

TEST_F(EditorRun, ImportTakesTheImportersListsOrItsPacket)
{
    FakeImporter importer;
    importer.packet = unevenPacket(1200);
    ASSERT_TRUE(load(QStringLiteral("IMPORT"), &importer));
    EXPECT_EQ(state.TraceRadii, std::vector<double>(400, 20.0));
    EXPECT_EQ(state.TraceAngles, std::vector<double>{0.0});
    EXPECT_EQ(state.ShelfRadii.size(), 400u);
    EXPECT_EQ(host.log.count(QStringLiteral("ReCenterShapeData")), 1); // no photo
    EXPECT_EQ(state.OriginalTraceRadii, state.TraceRadii);

    host.log.clear();
    platform::SaveSetting(QStringLiteral("UseEvenShape"), QStringLiteral("0"));
    importer.photo = true;
    ASSERT_TRUE(load(QStringLiteral("IMPORT"), &importer));
    EXPECT_EQ(app::TracePointCount, 1200);
    EXPECT_EQ(state.TraceRadii.size(), 600u);
    EXPECT_EQ(state.TraceAngles.size(), 600u);
    EXPECT_EQ(controls.LockAxisCheck[0], 0);
    EXPECT_EQ(controls.ShowOverlayCheck, 1);
    EXPECT_FALSE(state.OriginalLensPhoto.isNull());
    EXPECT_FALSE(QFile::exists(QDir(run.path()).filePath(LensImageFileName)));
    EXPECT_EQ(host.log.count(QStringLiteral("ReCenterShapeData")), 0);
    // Undo returns the outline as imported, before smoothing and thinning.
    state.RestoreRadius(host);
    EXPECT_EQ(state.TraceRadii.size(), 1200u);

    // A second import never takes the first one's packet.
    host.log.clear();
    importer.packet.clear();
    importer.photo = false;
    importer.radius = 1800;
    ASSERT_TRUE(load(QStringLiteral("IMPORT"), &importer));
    EXPECT_EQ(state.TraceRadii, std::vector<double>(400, 18.0));
}

TEST_F(EditorRun, AFailedImportClosesWithTheResultUnchanged)
{
    app::ShapeEditorResult = 0;
    FakeImporter importer;
    importer.result = 0;
    EXPECT_FALSE(load(QStringLiteral("IMPORT"), &importer));
    EXPECT_EQ(host.unloads, 1);
    EXPECT_EQ(app::ShapeEditorResult, 0);
    EXPECT_FALSE(load(QStringLiteral("IMPORT"), nullptr));
}

TEST_F(EditorRun, RememberedTabsComeBackForTheSameFrameOnly)
{
    record(36);
    host.record.fields[records::exchange::Manufacturer] = QStringLiteral("Acme");
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    controls.SSTab2 = 1;
    controls.SSTab1 = 2;
    controls.SSTab3 = 2;
    CloseShapeEditor(state, controls, host);

    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    EXPECT_EQ(controls.SSTab2, 1);
    EXPECT_EQ(controls.SSTab1, 2);
    EXPECT_EQ(controls.SSTab3, 2);
    EXPECT_FALSE(controls.SSTab1Visible[4]); // "Drilling" until a drill feature is chosen

    // Another frame opens on tab 0; a changed manufacturer is still matched by ID.
    app::CurrentRecordId = QStringLiteral("8");
    host.record.fields[records::exchange::Manufacturer] = QStringLiteral("Other");
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    EXPECT_EQ(controls.SSTab2, 0);
    EXPECT_EQ(controls.SSTab1, 0);
    app::CurrentRecordId = QStringLiteral("7");
    platform::SaveSetting(QStringLiteral("LastFrameID"), QStringLiteral("7"));
    host.record.fields[records::exchange::Manufacturer] = QStringLiteral("Other");
    platform::SaveSetting(QStringLiteral("FloatingMenuTab"), QStringLiteral("5")); // disabled: not chosen
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    EXPECT_EQ(controls.SSTab1, 0);
    EXPECT_EQ(controls.SSTab2, 1);

    // NEW stores the tabs but never restores them.
    ASSERT_TRUE(load(QStringLiteral("NEW")));
    EXPECT_EQ(controls.SSTab2, 0);
}

TEST_F(EditorRun, SaveDiscardAndClose)
{
    record(36);
    // A save without an edit hands neither the centre nor the drill rows;
    // one after an edit hands both.
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    SaveShapeAndExit(state, controls, host, true);
    EXPECT_EQ(app::ShapeEditorResult, 1);
    EXPECT_EQ(host.record.fields[records::exchange::ScannedShapeCenterX], QString());
    EXPECT_EQ(host.log.count(QStringLiteral("ChangeDrillRows(R,0)")), 0);
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    state.BackupRadius();
    state.TraceRadii[0] = 30;
    host.log.clear();
    SaveShapeAndExit(state, controls, host, true);
    EXPECT_EQ(host.record.fields[records::exchange::ScannedShapeCenterX], QStringLiteral("2600"));
    EXPECT_EQ(host.log.count(QStringLiteral("ChangeDrillRows(R,0)")), 1);
    EXPECT_LT(logIndex("ChangeDrillRows(R,0)"), logIndex("SaveOverlayPicture"));

    // "Close" keeps the result of the earlier save.
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    CloseShapeEditor(state, controls, host);
    EXPECT_EQ(app::ShapeEditorResult, 1);

    // Discard at once: no question.
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    EXPECT_TRUE(DiscardShapeAndExit(state, controls, host));
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_TRUE(prompt->shown.empty());

    // After a change it asks; No keeps the edit and its undo, and once it is
    // all undone there is nothing to discard.
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    state.BackupRadius();
    state.TraceRadii[0] = 31; // the save above stored 30
    prompt->answers = {platform::Answer::No};
    EXPECT_FALSE(DiscardShapeAndExit(state, controls, host));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Discard All Changes?"));
    EXPECT_EQ(state.TraceRadii[0], 31);
    EXPECT_EQ(state.UndoStack.size(), 2);
    state.RestoreRadius(host);
    EXPECT_TRUE(DiscardShapeAndExit(state, controls, host));
    EXPECT_EQ(prompt->shown.size(), 1u);

    // A stored image no decoder reads is not replaced by an empty picture.
    host.record.scannedImage = true;
    host.record.picture = QImage();
    host.record.pictureSets = 0;
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    SaveShapeAndExit(state, controls, host, true);
    EXPECT_EQ(host.record.pictureSets, 0);
    EXPECT_TRUE(host.record.scannedImage);
    host.record.scannedImage = false;

}

// Only a run that read the record's drill features hands them in place of
// the stored rows; a run that did not (SCAN, NEW, or an EDIT whose read
// failed) leaves them alone and hands only features it made, to go beside them.
TEST_F(EditorRun, DrillFeaturesGoToTheRecordOnlyFromARunThatReadThem)
{
    struct Case {
        const char *mode;
        bool read;     // the EDIT loader read the rows
        bool addOne;   // the run makes a feature
        QString handed; // the record's log entry; empty: nothing handed
    };
    const Case cases[] = {
        {"EDIT", true, false, {}}, // nothing changed: the stored rows stay
        {"EDIT", true, true, QStringLiteral("ChangeDrillRows(R,0)")},
        {"EDIT", false, false, {}},
        {"EDIT", false, true, QStringLiteral("ChangeDrillRows(R,1)")},
        {"SCAN", false, false, {}},
        {"NEW", false, false, {}},
        {"NEW", false, true, QStringLiteral("ChangeDrillRows(R,1)")},
    };
    record(36);
    app::EyeEditMode = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.read ? " read" : "") + (c.addOne ? " made one" : ""));
        host.drillsLoad = c.read;
        host.record.drillChanges.clear();
        ASSERT_TRUE(load(QString::fromLatin1(c.mode)));
        if (c.addOne)
            AppendHole(state, 5, 1.2);
        host.log.clear();
        SaveShapeAndExit(state, controls, host, true);
        const QStringList handed = host.log.filter(QStringLiteral("ChangeDrillRows"));
        EXPECT_EQ(handed, c.handed.isEmpty() ? QStringList() : QStringList{c.handed});
        if (c.addOne) {
            EXPECT_EQ(host.record.drillChanges[QStringLiteral("R")].rows.size(), 1);
        }
    }
    host.drillsLoad = true;
}

// In job mode the save stores the record before the window closes. A store
// that fails leaves the window open, the result as it was and the drill rows
// handed put back, so that the next save hands them once; one whose edit the
// user dropped leaves the window open, loaded afresh from the record.
TEST_F(EditorRun, AJobSaveThatFailsKeepsTheWindowOpen)
{
    record(36);
    app::EyeEditMode = 0;
    app::CommandLineJobMode = true;
    host.drillsLoad = false; // rows made go beside the stored ones
    host.record.drillChanges.clear();
    ASSERT_TRUE(load(QStringLiteral("NEW")));
    AppendHole(state, 5, 1.2);
    app::ShapeEditorResult = 3;
    host.record.jobStores = {records::JobSave::Kept, records::JobSave::Dropped};
    const int unloads = host.unloads;
    host.log.clear();
    SaveShapeAndExit(state, controls, host, false);
    EXPECT_EQ(host.unloads, unloads);
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_EQ(host.record.drillChanges.count(QStringLiteral("R")), 0u);
    EXPECT_EQ(host.log.filter(QStringLiteral("StoreJob")),
              QStringList{QStringLiteral("StoreJob(Save Job and Exit)")});
    EXPECT_TRUE(host.log.filter(QStringLiteral("ReloadEditor")).isEmpty());

    host.log.clear();
    SaveShapeAndExit(state, controls, host, false);
    EXPECT_EQ(host.unloads, unloads);
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_EQ(host.log.filter(QRegularExpression(QStringLiteral("StoreJob|ReloadEditor"))),
              (QStringList{QStringLiteral("StoreJob(Save Job and Exit)"), QStringLiteral("ReloadEditor")}));
    host.record.drillChanges.clear(); // as the record read afresh drops them

    SaveShapeAndExit(state, controls, host, true);
    EXPECT_EQ(host.unloads, unloads + 1);
    EXPECT_EQ(app::ShapeEditorResult, 1);
    EXPECT_EQ(host.record.drillChanges[QStringLiteral("R")].rows.size(), 1);
    EXPECT_EQ(host.log.filter(QStringLiteral("StoreJob")).last(),
              QStringLiteral("StoreJob(Save Frame Exit)"));

    // Outside job mode the record editor's own save stores the row later.
    app::CommandLineJobMode = false;
    ASSERT_TRUE(load(QStringLiteral("NEW")));
    host.log.clear();
    SaveShapeAndExit(state, controls, host, true);
    EXPECT_TRUE(host.log.filter(QStringLiteral("StoreJob")).isEmpty());
    host.drillsLoad = true;
}

TEST_F(EditorRun, PhantomPointsLayOutTraceThenShelfOnlyAfterTheLoad)
{
    platform::SaveSetting(QStringLiteral("PhantomPoints"), QStringLiteral("1"));
    state.FormLoading = true;
    PhantomPointsCheck_Click(state, host);
    EXPECT_EQ(logIndex("DrawTraceHandles"), -1);
    ASSERT_TRUE(load(QStringLiteral("NEW")));
    EXPECT_EQ(logIndex("DrawTraceHandles"), -1);
    PhantomPointsCheck_Click(state, host);
    ASSERT_NE(logIndex("DrawTraceHandles"), -1);
    EXPECT_LT(logIndex("DrawTraceHandles"), logIndex("DrawShelfHandles"));
}

TEST_F(EditorRun, SelectAreaTogglesTheBoxAndSmoothingActsOnIt)
{
    ASSERT_TRUE(load(QStringLiteral("NEW")));
    ToggleSelectArea(state, controls, host);
    EXPECT_EQ(controls.SelectAreaTag, QStringLiteral("1"));
    EXPECT_EQ(controls.SelectAreaCaption, QStringLiteral("Un&select Area"));
    EXPECT_TRUE(state.SelectShape.Visible);
    // A shown box with no selected point: the trace stays, but an undo point is taken.
    state.TraceRadii[10] = 30;
    SmoothCommand(state, host, 1);
    EXPECT_EQ(state.TraceRadii[10], 30);
    EXPECT_FALSE(state.ShapeUnchanged);
    ToggleSelectArea(state, controls, host);
    EXPECT_FALSE(state.SelectShape.Visible);
    EXPECT_EQ(state.SelectShape.Height, 1);
    EXPECT_EQ(controls.SelectAreaCaption, QStringLiteral("Select Area"));
    // A tag that is neither 0 nor 1 changes nothing.
    controls.SelectAreaTag = QStringLiteral("2");
    ToggleSelectArea(state, controls, host);
    EXPECT_FALSE(state.SelectShape.Visible);
    EXPECT_EQ(controls.SelectAreaTag, QStringLiteral("2"));
    controls.SelectAreaTag = QStringLiteral("0");
    SmoothCommand(state, host, 1);
    EXPECT_DOUBLE_EQ(state.TraceRadii[10], 27.5);
}

TEST_F(EditorRun, SmartSmoothTakesOneUndoPointForBothListsAndNoneForAnEmptyBox)
{
    ASSERT_TRUE(load(QStringLiteral("NEW")));
    state.TraceRadii.assign(36, 20.0);
    state.TraceRadii[10] = 20.03; // within the corner limit of 0.05 mm
    state.ShelfRadii.assign(36, 19.0);
    state.ShelfRadii[5] = 19.03;
    const qsizetype before = state.UndoStack.size();
    state.SelectShape.Visible = true; // a box with no point in it: only the redraw
    host.log.clear();
    CmdSmartSmooth_Click(state, host);
    EXPECT_EQ(state.UndoStack.size(), before);
    EXPECT_EQ(host.log.count(QStringLiteral("RefreshShape")), 1);
    EXPECT_EQ(state.TraceRadii[10], 20.03);
    state.SelectShape.Visible = false;
    CmdSmartSmooth_Click(state, host);
    EXPECT_EQ(state.UndoStack.size(), before + 1);
    EXPECT_LT(state.TraceRadii[10], 20.03);
    EXPECT_LT(state.ShelfRadii[5], 19.03);
    state.RestoreRadius(host); // one Undo takes both back
    EXPECT_EQ(state.TraceRadii[10], 20.03);
    EXPECT_EQ(state.ShelfRadii[5], 19.03);
}

TEST_F(EditorRun, TheRemarksLabelShowsTheRecordsTexts)
{
    host.record.fields[records::exchange::Remarks] = QStringLiteral("left lens only");
    host.record.fields[records::exchange::Manufacturer] = QStringLiteral("Acme");
    host.record.fields[records::exchange::StyleName] = QStringLiteral("Nova");
    host.record.fields[records::exchange::EyeSize] = QStringLiteral("52");
    EXPECT_EQ(RemarksLabelText(host.record),
              QStringLiteral("Remarks: left lens only\nManufacturer: Acme\nName: Nova\nEye: 52\n"));
}

// Closing writes the remembered tabs and the display boxes in one write:
// settings that cannot be written are told once, with their cause, after one
// wait at most, and the file stays as it was; "Save Frame and Exit", which
// writes the overlay's settings first, tells them once too.
TEST_F(EditorRun, SettingsNotWrittenAtTheCloseAreToldOnce)
{
    record(36);
    ASSERT_TRUE(platform::SaveSetting(QStringLiteral("HideRadiusLines"), QStringLiteral("0")));
    const QString file = platform::SettingsFile();
    const QByteArray before = testsupport::readFile(file);
    host.overlayStored = [&] { SaveOverlayPicture(state, host, true); };
    const struct {
        const char *name;
        platform::SettingsSave cause;
    } cases[] = {
        {"a read-only file", platform::SettingsSave::ReadOnlyFile},
        {"another program's write", platform::SettingsSave::Held},
        {"a full disk", platform::SettingsSave::Refused},
    };
    const std::function<void()> closes[] = {
        [&] { CloseShapeEditor(state, controls, host); },
        [&] { SaveShapeAndExit(state, controls, host, true); },
    };
    for (const auto &c : cases) {
        for (const auto &close : closes) {
            ASSERT_TRUE(load(QStringLiteral("EDIT")));
            controls.SSTab2 = 1;
            controls.HideRadiusLinesCheck = 1;
            platform::ScopedScriptedPrompt prompt;
            {
                std::optional<testsupport::SettingsNotWritable> refused;
                if (c.cause == platform::SettingsSave::ReadOnlyFile)
                    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
                else
                    refused.emplace(c.cause);
                close();
                QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
            ASSERT_EQ(prompt->shown.size(), 1u) << c.name;
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Settings Not Saved")) << c.name;
            EXPECT_TRUE(prompt->shown[0].text.contains(platform::SettingsNotSavedText(c.cause))) << c.name;
            EXPECT_EQ(testsupport::readFile(file), before) << c.name;
        }
    }
    // Written, every value is stored and nothing is told.
    ASSERT_TRUE(load(QStringLiteral("EDIT")));
    controls.SSTab2 = 1;
    controls.HideRadiusLinesCheck = 1;
    platform::ScopedScriptedPrompt prompt;
    CloseShapeEditor(state, controls, host);
    EXPECT_TRUE(prompt->shown.empty());
    EXPECT_EQ(platform::GetSetting(QStringLiteral("MagnifiedScreenTab"), QString()), QStringLiteral("1"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HideRadiusLines"), QString()), QStringLiteral("1"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("LastFrameID"), QString()), QStringLiteral("7"));
}

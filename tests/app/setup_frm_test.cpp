// The setup dialog: its language list, checks, messages and stored settings.

#include "app/setup_frm.h"
#include "app/setup_settings.h"
#include "app/startup_windows.h"
#include "base/app_globals.h"
#include "inventory/frm_frame_inventory.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/restart.h"
#include "platform/scan_source_dialog.h"
#include "platform/scanner.h"
#include "platform/settings_store.h"
#include "support/blocking_device_search.h"
#include "support/fault_injection.h"
#include "support/test_support.h"
#include "support/window_walk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using platform::Answer;
using platform::GetSetting;
using platform::SaveSetting;

namespace
{

// Fixture giving each test its own application folder, a fresh settings store and a scripted
// prompt. The prompt records each message box shown (title, text, buttons) and answers from a
// queue. As members, all three are set up before each test body and torn down after it.
class SetupFrmTest : public ::testing::Test
{
protected:
    // Temporary application folder. Language files and the default "Frames" save folder are found
    // under its path, which is why the tests compare against folder.path().
    testsupport::TempAppFolder folder;
    // Fresh settings store, so a key never written reads back as the default passed to GetSetting.
    testsupport::FreshSettings settings;
    // Tests clear shown before the step they check, so that prompts from earlier steps are not
    // counted.
    platform::ScopedScriptedPrompt prompt;

    // The body is a token CSV line. Only the file name matters to LanguageList, as the first test
    // shows by filtering on the name's case and on a known list of languages.
    void addLanguageFile(const char *name)
    {
        testsupport::writeFile(folder.file(QString::fromLatin1(name)), "x,y\r\n");
    }
    QString setting(const char *key)
    {
        return GetSetting(QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    // Copies the combo's entries in index order so the whole list can be compared at once.
    static QStringList items(const QComboBox *combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
};

} // namespace

TEST_F(SetupFrmTest, LanguagesAreOfferedByTheirLowerCaseFiles)
{
    // With no language files in the folder, ENGLISH alone is offered.
    EXPECT_EQ(setup::LanguageList(folder.path()), QStringList{QStringLiteral("ENGLISH")});
    addLanguageFile("french.csv");
    addLanguageFile("GERMAN.csv"); // not the lower-case name the loader reads
    addLanguageFile("zulu.csv");   // not a language of the list
    addLanguageFile("afrikaans.csv");
    // Only the lower-case files whose names are in the known list appear. They are upper-cased and
    // sorted, with ENGLISH among them although no english.csv was written.
    EXPECT_EQ(
        setup::LanguageList(folder.path()),
        (QStringList{QStringLiteral("AFRIKAANS"), QStringLiteral("ENGLISH"), QStringLiteral("FRENCH")}));
    // A change to the known list of languages must update this count.
    EXPECT_EQ(setup::LanguageNames().size(), 107);
}

TEST_F(SetupFrmTest, OpensWithDefaultsAndOkStoresThem)
{
    // Constructing the dialog reads the fresh store, so every field below shows its default.
    SetupFrm dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vantrel Setup Menu"));
    EXPECT_EQ(items(dialog.LanguageCombo), QStringList{QStringLiteral("ENGLISH")});
    EXPECT_EQ(dialog.LanguageCombo->currentText(), QStringLiteral("ENGLISH"));
    EXPECT_EQ(dialog.SaveDirectoryText->text(), app::joinPath(folder.path(), QStringLiteral("Frames")));
    EXPECT_EQ(dialog.VCAExportFileExtensiontxt->text(), QStringLiteral(".Job"));
    EXPECT_EQ(dialog.CalDiamTxt->text(), QStringLiteral("58.00"));
    EXPECT_EQ(dialog.PenDiamTxt->text(), QStringLiteral("1.00"));
    // Swatch colours are compared as plain integers.
    EXPECT_EQ(dialog.swatchColor(0), 65280);
    EXPECT_EQ(dialog.swatchColor(1), 255);
    EXPECT_EQ(dialog.swatchColor(2), 0);
    EXPECT_TRUE(dialog.AllowShelfSegmentsCheck->isChecked());
    EXPECT_FALSE(dialog.AllowExportViewCheck->isChecked());
    EXPECT_TRUE(dialog.DisableVCACheck->isChecked());
    EXPECT_FALSE(dialog.PreviewCheck->isChecked());
    EXPECT_TRUE(dialog.DropDownCheck->isChecked());
    EXPECT_TRUE(prompt->shown.empty()); // filling the dialog never asks

    // Three-decimal entries should be stored with two decimals ("58.000" becomes "58.00"), while
    // the extension text is stored exactly as typed.
    dialog.CalDiamTxt->setText(QStringLiteral("58.000"));
    dialog.PenDiamTxt->setText(QStringLiteral("1.000"));
    dialog.VCAExportFileExtensiontxt->setText(QStringLiteral("vca"));
    dialog.AllowExportViewCheck->setChecked(true);
    // Command1 is OK. It accepts the dialog, writes every setting and updates the app globals
    // CalDiam and SaveFolder.
    dialog.Command1_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(setting("Language"), QStringLiteral("ENGLISH"));
    EXPECT_EQ(setting("CalDiam"), QStringLiteral("58.00"));
    EXPECT_EQ(setting("RadiusComp"), QStringLiteral("1.00"));
    EXPECT_EQ(setting("VCAExportFileExtension"), QStringLiteral("vca")); // as typed
    EXPECT_EQ(setting("AllowExportView"), QStringLiteral("1"));
    EXPECT_EQ(setting("AllowShelfSegments"), QStringLiteral("1"));
    // UseEvenShape is stored although the test never touched it, so OK writes defaults as well as
    // edited values.
    EXPECT_EQ(setting("UseEvenShape"), QStringLiteral("1"));
    EXPECT_EQ(setting("DisableVCA"), QStringLiteral("1"));
    EXPECT_EQ(setting("AutoDropDown"), QStringLiteral("1"));
    EXPECT_EQ(app::CalDiam, QStringLiteral("58.00"));
    EXPECT_EQ(app::SaveFolder, app::joinPath(folder.path(), QStringLiteral("Frames")));
}

TEST_F(SetupFrmTest, StoredValuesShowAndAGoneLanguageStoresEmpty)
{
    // "german" has no german.csv in the folder, so no combo entry can match it.
    SaveSetting(QStringLiteral("Language"), QStringLiteral("german"));
    SaveSetting(QStringLiteral("RadiusComp"), QStringLiteral("0.5"));
    SaveSetting(QStringLiteral("CalDiam"), QStringLiteral("60.5"));
    SaveSetting(QStringLiteral("UseEvenShelf"), QStringLiteral("0"));
    SaveSetting(QStringLiteral("VCAExportFileExtension"), QString());
    SetupFrm dialog;
    // With no match the combo has no current item, and OK then stores empty text for Language.
    EXPECT_EQ(dialog.LanguageCombo->currentIndex(), -1);
    // A stored 0.5 is shown as "0.50", while CalDiam 60.5 is shown unchanged; only on OK does
    // CalDiam become "60.50".
    EXPECT_EQ(dialog.PenDiamTxt->text(), QStringLiteral("0.50"));
    EXPECT_EQ(dialog.CalDiamTxt->text(), QStringLiteral("60.5")); // shown as stored
    // UseEvenShelf "0" unticks the second even-angle box, and OK writes it back as "0".
    EXPECT_FALSE(dialog.EvenAnglesOnlyCheck[1]->isChecked());
    EXPECT_TRUE(prompt->shown.empty());
    dialog.reject(); // Esc and closing the window act as OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(setting("Language"), QString());
    EXPECT_EQ(setting("CalDiam"), QStringLiteral("60.50"));
    // An empty stored extension stays empty and is not replaced by the ".Job" default.
    EXPECT_EQ(setting("VCAExportFileExtension"), QString());
    EXPECT_EQ(setting("UseEvenShelf"), QStringLiteral("0"));
}

TEST_F(SetupFrmTest, DiametersOutOfRangeBringTheirMessageAndAReset)
{
    // One check: which box is used, the text typed, the text expected after leaving the box, and
    // the message title expected.
    struct Case {
        bool calibration;
        const char *typed;
        const char *shown;
        const char *title; // nullptr: no message
    };
    // Calibration accepts 20 to 80 inclusive, so 19.99, 80.01 and "abc" are refused and reset to
    // "58.00". Accepted values show three decimals, and a trailing "mm" is ignored (57.5mm gives
    // 57.500). The pen box accepts 0 to 30: "abc" reads as 0 and is accepted, while -0.1 and 30.5
    // are refused and reset to "1".
    const Case cases[] = {
        {true, "20", "20.000", nullptr},
        {true, "80", "80.000", nullptr},
        {true, "57.5mm", "57.500", nullptr},
        {true, "19.99", "58.00", "Invalid Template Diameter"},
        {true, "80.01", "58.00", "Invalid Template Diameter"},
        {true, "abc", "58.00", "Invalid Template Diameter"},
        {false, "0", "0.000", nullptr},
        {false, "30", "30.000", nullptr},
        {false, "abc", "0.000", nullptr},
        {false, "-0.1", "1", "Invalid Pen Diameter"},
        {false, "30.5", "1", "Invalid Pen Diameter"},
    };
    // One dialog serves every case; each case sets its own box text first.
    SetupFrm dialog;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case counts only the message its own check raises.
        prompt->shown.clear();
        QLineEdit *box = c.calibration ? dialog.CalDiamTxt : dialog.PenDiamTxt;
        box->setText(QString::fromLatin1(c.typed));
        // The LostFocus handlers are called directly, running the same check as leaving the box,
        // with no real focus change.
        c.calibration ? dialog.CalDiamTxt_LostFocus() : dialog.PenDiamTxt_LostFocus();
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
        // ASSERT stops the case before shown[0] is indexed when no message came.
        ASSERT_EQ(prompt->shown.size(), c.title ? 1u : 0u);
        if (c.title) {
            EXPECT_EQ(prompt->shown[0].title, QString::fromLatin1(c.title));
        }
    }
    // 19 is just under the lower limit; it is used to check the full message text.
    dialog.CalDiamTxt->setText(QStringLiteral("19"));
    dialog.CalDiamTxt_LostFocus();
    EXPECT_EQ(
        prompt->shown.back().text,
        QStringLiteral("Invalid calibration template diameter!\n\nThe round calibration template must be "
                       "between 20 and 80 millimeters in diameter. A 58 millimeter template is normally "
                       "used for this purpose."));
}

TEST_F(SetupFrmTest, ACommaTypedIntoADiameterIsTheDecimalPoint)
{
    SetupFrm dialog;
    // Each case holds a box, its leave handler as a member-function pointer, the text typed, the
    // text shown after leaving, the settings key and the stored text.
    const struct {
        QLineEdit *box;
        void (SetupFrm::*leave)();
        const char *typed, *shown, *key, *stored;
    } cases[] = {
        {dialog.CalDiamTxt, &SetupFrm::CalDiamTxt_LostFocus, "57,5", "57.500", "CalDiam", "57.50"},
        {dialog.PenDiamTxt, &SetupFrm::PenDiamTxt_LostFocus, "0,8", "0.800", "RadiusComp", "0.80"},
    };
    for (const auto &c : cases) {
        c.box->clear();
        // keyClicks types one key at a time through the line edit, so any keystroke handling
        // applies, which setText would bypass.
        QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
        (dialog.*c.leave)();
        // The comma acts as the decimal point: "57,5" shows as 57.500 and "0,8" as 0.800. On OK
        // they are stored with two decimals.
        EXPECT_EQ(c.box->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    dialog.Command1_Click();
    // Neither converted value is refused, so OK raises no message.
    EXPECT_TRUE(prompt->shown.empty());
    for (const auto &c : cases)
        EXPECT_EQ(setting(c.key), QString::fromLatin1(c.stored)) << c.typed;
}

TEST_F(SetupFrmTest, SettingsThatCannotBeWrittenAreToldEachTimeNamingTheFile)
{
    // The ini path the settings store writes, taken from QSettings with the same format, scope and
    // names. The message must name this file in native separators.
    const QString file =
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantrel"), QStringLiteral("Vantrel"))
            .fileName();
    // Writing one setting first makes the file and its folder exist. Barring new files in that
    // folder then blocks writes while the old file stays readable.
    SaveSetting(QStringLiteral("ScanPreview"), QStringLiteral("0")); // the file and its folder exist
    // A new store: its first failure is told, whatever this process met before.
    platform::setSettingsFolder(QFileInfo(QFileInfo(file).path()).path());
    SetupFrm dialog;
    {
        // Tests may run as root: the folder takes no new file (the lock and the new copy).
        testsupport::NoNewFilesIn full(QFileInfo(file).path());
        // Toggling preview writes at once, so the failed write is reported straight away.
        dialog.PreviewCheck->setChecked(true);
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Settings Not Saved"));
        EXPECT_TRUE(prompt->shown[0].text.contains(QDir::toNativeSeparators(file)));
        dialog.Command1_Click();
        ASSERT_EQ(prompt->shown.size(), 2u); // OK's settings: one write, one message
        EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Settings Not Saved"));
    }
    // Out of the block the folder takes files again, and the earlier value survived because the
    // failed writes left the file as it was.
    EXPECT_TRUE(testsupport::readFile(file).contains("ScanPreview=0"));
    // Once the file can be written again, the next change is kept.
    dialog.PreviewCheck->setChecked(false);
    // Unticking, then ticking, must write without a new message: the count stays at two and the
    // file holds 1.
    dialog.PreviewCheck->setChecked(true);
    EXPECT_EQ(prompt->shown.size(), 2u);
    EXPECT_TRUE(testsupport::readFile(file).contains("ScanPreview=1"));
}

// OK while another program holds the settings: the dialog's settings wait
// for it once (not once a setting), then one message says so, and every
// setting keeps its value.
TEST_F(SetupFrmTest, OkWhileAnotherProgramHoldsTheSettingsWaitsOnceAndSaysSo)
{
    SetupFrm dialog;
    dialog.CalDiamTxt->setText(QStringLiteral("60"));
    // The value is checked before the snapshot; OK below is what would store it.
    dialog.CalDiamTxt_LostFocus();
    const QByteArray before = testsupport::readFile(platform::SettingsFile());
    // Makes the store report Held, as if another program held the settings, for as long as the
    // object lives.
    const testsupport::SettingsNotWritable otherWriter(platform::SettingsSave::Held);
    ASSERT_TRUE(otherWriter.isInForce());
    prompt->shown.clear();
    QElapsedTimer clock;
    clock.start();
    dialog.Command1_Click();
    // The 5000 ms limit bounds a single wait for the whole OK, not one wait per setting.
    EXPECT_LT(clock.elapsed(), 5000); // a wait a setting took 11 s
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_TRUE(prompt->shown[0].text.contains(QStringLiteral("another program")))
        << prompt->shown[0].text.toStdString();
    // The file is unchanged byte for byte.
    EXPECT_EQ(testsupport::readFile(platform::SettingsFile()), before);
    // app::CalDiam matches what the store still holds, so the 60 typed is not put in force when
    // the write fails.
    EXPECT_EQ(app::CalDiam, GetSetting(QStringLiteral("CalDiam"), QStringLiteral("58.00")));
}

TEST_F(SetupFrmTest, LeavingTheBoxOrPressingOkChecksIt)
{
    SetupFrm dialog;
    // Shown and made active so that real focus changes fire the focus-out check.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.CalDiamTxt->setFocus(Qt::TabFocusReason);
    dialog.CalDiamTxt->setText(QStringLiteral("5"));
    // Moving focus to the pen box runs the calibration check on "5". The value is refused and
    // reset, and focus is sent back.
    dialog.PenDiamTxt->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(dialog.CalDiamTxt->text(), QStringLiteral("58.00"));
    EXPECT_TRUE(dialog.CalDiamTxt->hasFocus()); // the focus stays in the box

    dialog.CalDiamTxt->setText(QStringLiteral("90"));
    // OK runs the same check on 90: a message, a reset to 58.00, and nothing written.
    dialog.Command1_Click();
    EXPECT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(setting("CalDiam"), QStringLiteral("<none>")); // refused: nothing stored yet
    // The second OK sees the reset 58.00, passes the check and stores it.
    dialog.Command1_Click();
    EXPECT_EQ(setting("CalDiam"), QStringLiteral("58.00"));
}

// Enter (the default OK) or Esc on a refused diameter: the message, the reset,
// and the dialog stays open with the focus in the box and nothing stored; the
// next OK passes the check, stores and closes.
TEST_F(SetupFrmTest, OkOverARefusedDiameterKeepsTheDialogOpen)
{
    const struct {
        bool calibration;
        Qt::Key key;
        const char *typed, *reset, *title, *name, *before, *after; // name: the setting
    } cases[] = {
        {true, Qt::Key_Return, "999", "58.00", "Invalid Template Diameter", "CalDiam", "60.5", "58.00"},
        {true, Qt::Key_Escape, "999", "58.00", "Invalid Template Diameter", "CalDiam", "60.5", "58.00"},
        {false, Qt::Key_Return, "31", "1", "Invalid Pen Diameter", "RadiusComp", "0.5", "1.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.key == Qt::Key_Escape ? " Esc" : " Enter"));
        // The value stored beforehand must survive the refused key press unchanged.
        SaveSetting(QString::fromLatin1(c.name), QString::fromLatin1(c.before));
        prompt->shown.clear();
        // A new dialog per case, loading the value just stored.
        SetupFrm dialog;
        dialog.show();
        dialog.activateWindow();
        // Key events sent through windowHandle reach the dialog only once it is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QLineEdit *box = c.calibration ? dialog.CalDiamTxt : dialog.PenDiamTxt;
        box->setFocus(Qt::TabFocusReason);
        // Selecting all first makes the typed text replace the value shown.
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        // Return triggers the default OK, and Escape goes through reject, which acts as OK. Both
        // run the diameter check first.
        QTest::keyClick(dialog.windowHandle(), c.key);
        // Lets queued focus and close handling run before the checks.
        QApplication::processEvents();
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.reset));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(setting(c.name), QString::fromLatin1(c.before));
        // The second press finds the reset value, which passes, so the dialog stores it and
        // closes.
        QTest::keyClick(dialog.windowHandle(), c.key);
        QApplication::processEvents();
        EXPECT_EQ(prompt->shown.size(), 1u);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // For the pen box the reset "1" is stored as "1.00".
        EXPECT_EQ(setting(c.name), QString::fromLatin1(c.after));
    }
}

TEST_F(SetupFrmTest, ClearingAnEvenAngleBoxAsksAndOnlyYesKeepsItClear)
{
    SetupFrm dialog;
    QCheckBox *trace = dialog.EvenAnglesOnlyCheck[0];
    // Answers are taken one per prompt, in order.
    prompt->answers = {Answer::No, Answer::Cancel, Answer::Yes};
    // Each unticking asks: No and Cancel tick the box back, and only Yes leaves it clear. The
    // dialog's own re-ticking raises no further prompt.
    for (Answer expected : {Answer::No, Answer::Cancel, Answer::Yes}) {
        trace->setChecked(false);
        EXPECT_EQ(trace->isChecked(), expected != Answer::Yes);
    }
    ASSERT_EQ(prompt->shown.size(), 3u); // re-ticking never asks
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Switch to Uneven Angles"));
    EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNoCancel);
    // Ticking by hand does not ask either.
    trace->setChecked(true);
    EXPECT_EQ(prompt->shown.size(), 3u);
}

TEST_F(SetupFrmTest, LanguageChangeAsksAndYesRestartsWithEverythingStored)
{
    addLanguageFile("french.csv");
    // Stored as "English" yet shown as ENGLISH, so the stored language is matched regardless of
    // case.
    SaveSetting(QStringLiteral("Language"), QStringLiteral("English"));
    // The restart must pass on this argument unchanged, including the space inside the path.
    app::CommandLineArguments = {QStringLiteral("/jobs/a b.job")};
    QString program;
    QStringList arguments;
    QString storedLanguage, storedCalDiam;
    // Stands in for the real restart. It records the program and arguments, and reads the file
    // back with a fresh QSettings, as a new process would.
    platform::setRestartHandler([&](const QString &p, const QStringList &a) {
        program = p;
        arguments = a;
        // What the new process will read: the settings file on disk.
        QSettings onDisk(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantrel"),
                         QStringLiteral("Vantrel"));
        storedLanguage = onDisk.value(QStringLiteral("Properties/Language")).toString();
        storedCalDiam = onDisk.value(QStringLiteral("Properties/CalDiam")).toString();
    });

    SetupFrm dialog;
    EXPECT_EQ(dialog.LanguageCombo->currentText(), QStringLiteral("ENGLISH"));
    // Only setText, with no LostFocus, yet the restart stores "60.00". The restart path stores
    // every setting in its formatted form.
    dialog.CalDiamTxt->setText(QStringLiteral("60"));

    prompt->answers = {Answer::No};
    // Index 1 is FRENCH, since the sorted list reads ENGLISH, FRENCH.
    dialog.LanguageCombo->setCurrentIndex(1);                                  // FRENCH
    EXPECT_EQ(dialog.LanguageCombo->currentText(), QStringLiteral("ENGLISH")); // put back, asked once
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("Use new language and restart?"));
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Vantrel"));
    // After No, the restart handler was never called.
    EXPECT_TRUE(program.isEmpty());

    prompt->answers = {Answer::Yes};
    dialog.LanguageCombo->setCurrentIndex(1);
    EXPECT_EQ(program, app::joinPath(folder.path(), QStringLiteral("Vantrel")));
    EXPECT_EQ(arguments, QStringList{QStringLiteral("/jobs/a b.job")});
    EXPECT_EQ(storedLanguage, QStringLiteral("FRENCH"));
    EXPECT_EQ(storedCalDiam, QStringLiteral("60.00"));
    // Clears the global hooks so later tests do not inherit them.
    platform::setRestartHandler(nullptr);
    app::CommandLineArguments.clear();
}

TEST_F(SetupFrmTest, ColoursAndPreviewAreStoredAtOnce)
{
    // A colour already stored for button 1 to keep.
    SaveSetting(QStringLiteral("ShelfColor"), QStringLiteral("16711680"));
    SetupFrm dialog;
    {
        // For this block the runner replaces the modal run. It sets the picked colour as the
        // colour dialog would and returns Accepted.
        platform::ScopedDialogRunner pick([](QDialog &) {
            app::PickedColor = 12345;
            return int(QDialog::Accepted);
        });
        // Button 0 writes TraceColor at once, without OK.
        dialog.ClrCommand_Click(0);
    }
    EXPECT_EQ(setting("TraceColor"), QStringLiteral("12345"));
    EXPECT_EQ(dialog.swatchColor(0), 12345);
    {
        platform::ScopedDialogRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
        // After a cancel, button 1 stores ShelfColor again unchanged, and TraceBackColor is never
        // written.
        dialog.ClrCommand_Click(1);
    }
    EXPECT_EQ(setting("ShelfColor"), QStringLiteral("16711680")); // the unchanged colour stored again
    EXPECT_EQ(setting("TraceBackColor"), QStringLiteral("<none>"));

    // Each toggle of preview is stored at once.
    dialog.PreviewCheck->setChecked(true);
    EXPECT_EQ(setting("ScanPreview"), QStringLiteral("1"));
    dialog.PreviewCheck->setChecked(false);
    EXPECT_EQ(setting("ScanPreview"), QStringLiteral("0"));
}

TEST_F(SetupFrmTest, FolderButtonPutsTheFolderInForceBeforeOk)
{
    const QString chosen = folder.file(QStringLiteral("exports"));
    // The folder is created so the browse can return an existing path.
    QDir().mkpath(chosen);
    SetupFrm dialog;
    QString startedFrom;
    {
        platform::ScopedDialogRunner browse([&](QDialog &) {
            // Records where the browse started: the default Frames folder under the application
            // folder.
            startedFrom = app::SelectedFolderPath;
            app::SelectedFolderPath = chosen;
            return int(QDialog::Accepted);
        });
        dialog.Command2_Click();
    }
    // Command2 creates the default Frames folder before browsing.
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Frames"))).isDir());
    EXPECT_EQ(startedFrom, app::joinPath(folder.path(), QStringLiteral("Frames")));
    EXPECT_EQ(dialog.SaveDirectoryText->text(), chosen);
    // app::SaveFolder changes at once, although the setting waits for OK.
    EXPECT_EQ(app::SaveFolder, chosen);
    EXPECT_EQ(setting("SaveFolder"), QStringLiteral("<none>")); // stored on OK
    // Cancelled, the dialog leaves the folder chosen before.
    {
        platform::ScopedDialogRunner cancel([](QDialog &) { return int(QDialog::Rejected); });
        dialog.Command2_Click();
    }
    EXPECT_EQ(dialog.SaveDirectoryText->text(), chosen);
    EXPECT_EQ(app::SaveFolder, chosen);
    dialog.Command1_Click();
    EXPECT_EQ(setting("SaveFolder"), chosen);
}

// "Scanning Device" opens the source choice, which lists what the search
// found or says that it found no scanner; with none, OK stays disabled and
// the device chosen before is kept.
TEST_F(SetupFrmTest, ScanningDeviceOpensTheSourceChoice)
{
    // One device named "test:0"; its other fields are left default.
    const std::vector<platform::ScanDevice> one{{QStringLiteral("test:0"), {}, {}, {}}};
    // Runs once with a device found and once with none.
    for (const std::vector<platform::ScanDevice> &found : {one, std::vector<platform::ScanDevice>{}}) {
        SCOPED_TRACE(found.size());
        SaveSetting(QStringLiteral("ScanDevice"), QStringLiteral("before"));
        // The source returns the captured copy of the list.
        platform::setScanDeviceSource([found] { return found; });
        SetupFrm dialog;
        platform::ScopedDialogRunner choose([&](QDialog &d) {
            auto &choice = static_cast<platform::ScanSourceDialog &>(d);
            // The search is given up to 5 s to end before the list and notice are checked.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !choice.searching(); }, 5000));
            EXPECT_EQ(choice.cursor().shape(), Qt::ArrowCursor); // the busy pointer is gone
            EXPECT_EQ(choice.list()->count(), int(found.size()));
            // The notice is visible only when nothing was found, but its text is set either way.
            EXPECT_EQ(choice.notice()->isVisibleTo(&choice), found.empty());
            EXPECT_EQ(choice.notice()->text(),
                      QStringLiteral("No scanner was found. Check that the scanner is connected and switched on, "
                                     "then open this choice again."));
            return int(QDialog::Accepted);
        });
        dialog.Command3_Click();
        // With no device, accepting keeps "before" even though the runner returned Accepted.
        EXPECT_EQ(setting("ScanDevice"), found.empty() ? QStringLiteral("before") : QStringLiteral("test:0"));
        platform::setScanDeviceSource(nullptr);
    }
}

// A backend whose search blocks freezes nothing: the choice shows at once
// under the busy pointer and says that it searches, then, once its wait has
// passed, that the search has not ended. Nothing can be chosen, OK included,
// and the device chosen before stays; the backend was asked once.
TEST_F(SetupFrmTest, ScanningDeviceShowsAtOnceWhileTheScannerSearchBlocks)
{
    using std::chrono::milliseconds;
    // How long the choice waits on the search before saying that it has not ended.
    const milliseconds wait(300);
    platform::setScanSearchWait(wait);
    const struct {
        const char *name;
        milliseconds blocks;
    } cases[] = {{"5 s", std::chrono::seconds(5)}, {"for ever", testsupport::BlockingDeviceSearch::ForEver}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SaveSetting(QStringLiteral("ScanDevice"), QStringLiteral("before"));
        // A search that blocks for c.blocks and would then return one device; it counts its calls.
        testsupport::BlockingDeviceSearch search(c.blocks, {{QStringLiteral("test:0"), {}, {}, {}}});
        SetupFrm dialog;
        // One snapshot: milliseconds since the click (-1 until taken), the visible notice text or
        // empty, the OK state, and the pointer shape.
        struct Seen {
            qint64 after = -1;
            QString notice;
            bool okEnabled = true;
            Qt::CursorShape pointer = Qt::ArrowCursor;
        } shown, told;
        QElapsedTimer clock;
        const auto look = [&](Seen &seen) {
            auto *choice = testsupport::WindowWalk::modal<platform::ScanSourceDialog>();
            seen.after = clock.elapsed();
            seen.notice = choice->notice()->isVisible() ? choice->notice()->text() : QString();
            seen.okEnabled = choice->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
            seen.pointer = choice->cursor().shape();
            return choice;
        };
        // exec runs for real, so the modal loop turns and the walk can act inside it.
        const platform::ScopedDialogRunner modal([](QDialog &d) { return d.exec(); });
        // Steps run in order as each condition holds, within a 10 s overall limit.
        testsupport::WindowWalk walk(10000);
        walk.then(QStringLiteral("the choice"), [] { return testsupport::WindowWalk::modal<platform::ScanSourceDialog>(); },
                  [&] { look(shown); })
            .then(QStringLiteral("the search told as not ended"),
                  [] {
                      // Ready once the choice stops searching, that is, once it has given up after
                      // the wait.
                      auto *choice = testsupport::WindowWalk::modal<platform::ScanSourceDialog>();
                      return choice && !choice->searching();
                  },
                  [&] { look(told)->accept(); });
        walk.start();
        // The click is deferred to the event loop so qWaitFor below keeps the loop running while
        // the modal is open. The clock starts at the click.
        QTimer::singleShot(0, [&] {
            clock.start();
            dialog.Command3_Click();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return walk.finished() || walk.timedOut(); }, 20000));
        EXPECT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
        // Under 1 s shows the choice appeared without waiting out the 5 s block.
        EXPECT_LT(shown.after, 1000);
        EXPECT_EQ(shown.notice, platform::ScanSourceDialog::searchingText());
        EXPECT_EQ(shown.pointer, Qt::BusyCursor);
        EXPECT_FALSE(shown.okEnabled);
        // The not-ended notice comes no sooner than the 300 ms wait.
        EXPECT_GE(told.after, wait.count());
        EXPECT_EQ(told.notice, platform::ScanSourceDialog::searchNotEndedText());
        EXPECT_EQ(told.pointer, Qt::ArrowCursor);
        EXPECT_FALSE(told.okEnabled);
        EXPECT_EQ(setting("ScanDevice"), QStringLiteral("before"));
        EXPECT_EQ(search.calls(), 1);
        // Lets the blocked search return so the scanner is released before the next case.
        search.release();
        // The search lets the scanner go once the backend returns.
        EXPECT_TRUE(QTest::qWaitFor([] { return !platform::scannerStarted(); }, 5000));
    }
    // Restores a zero wait for later tests.
    platform::setScanSearchWait(milliseconds(0));
}

TEST_F(SetupFrmTest, TheMainWindowsSetupMenuRunsThisDialog)
{
    // Cleared so the assert below proves that programStartupServices sets it.
    frmFrameInventory::runSetupDialog = nullptr;
    mod_Quarn_Config::programStartupServices();
    ASSERT_TRUE(frmFrameInventory::runSetupDialog);
    bool shown = false;
    {
        // Stands in for the modal run. It checks the dialog is a SetupFrm, unticks DisableVCA,
        // presses OK and returns the result.
        platform::ScopedDialogRunner runner([&shown](QDialog &dialog) {
            auto *setup = qobject_cast<SetupFrm *>(&dialog);
            shown = setup != nullptr;
            if (setup) {
                setup->DisableVCACheck->setChecked(false);
                setup->Command1_Click();
            }
            return dialog.result();
        });
        frmFrameInventory::runSetupDialog(nullptr);
    }
    frmFrameInventory::runSetupDialog = nullptr;
    EXPECT_TRUE(shown);
    // "0" shows the hook's dialog was saved through OK.
    EXPECT_EQ(setting("DisableVCA"), QStringLiteral("0"));
}

// A command that disables its window while it works gives the keyboard back
// to the control that had it: afterwards a typed key reaches that control.
// Each road runs through the real window with keys as the platform delivers
// them; the questions it asks are answered by the script and checked, and the
// windows it opens are run by the script.

#include "main_window_fixture.h"

#include "app/setup_frm.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "import/frames/frm_import_vca_points.h"
#include "platform/settings_store.h"
#include "support/fake_shape_editor.h"
#include "support/keys_seen.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace
{

using platform::Answer;

// A road: the window the test opened, the control given the keyboard, the
// keys that run the command, and what shows that it ran.
struct Road {
    std::unique_ptr<QWidget> window;
    QWidget *control = nullptr;
    std::function<void()> keys;
    std::function<bool()> ran;
    // What the window shows of the control's entry, the same before and after.
    std::function<QString()> entry = [] { return QString(); };
};

// Space on the control, a button: it clicks on the key's release.
template <class Window> Road bySpace(std::unique_ptr<Window> w, QWidget *control, std::function<bool()> ran)
{
    QWindow *handle = w->windowHandle();
    return Road{std::move(w), control, [handle] { QTest::keyClick(handle, Qt::Key_Space); }, std::move(ran)};
}

template <class Window>
Road byAlt(std::unique_ptr<Window> w, QWidget *control, Qt::Key letter, std::function<bool()> ran)
{
    QWindow *handle = w->windowHandle();
    return Road{std::move(w), control, [handle, letter] { QTest::keyClick(handle, letter, Qt::AltModifier); },
                std::move(ran)};
}

void showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// Alt and `letter` going down together, as the platform delivers them now.
void altDown(QWindow *window, Qt::Key letter)
{
    QTest::simulateEvent(window, true, Qt::Key_Alt, Qt::AltModifier, QString(), false);
    QTest::simulateEvent(window, true, letter, Qt::AltModifier, QString(QChar(letter).toLower()), false);
}

// Alt+`letter` (`down`: pressed and let go, or only let go), its keys handed to
// `window` once the program next looks at its events.
void postAlt(QWindow *window, Qt::Key letter, bool down)
{
    const QString text(QChar(letter).toLower());
    if (down) {
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, letter, Qt::AltModifier, text));
    }
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, letter, Qt::AltModifier, text));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier));
}

// Types `text` as the platform delivers keys, to the window's focused control.
void typeInto(QWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

// The item of a menu of the main window's menu bar, chosen by the mouse.
void chooseFromMenu(frmFrameInventory &window, QMenu *menu, QAction *item)
{
    QMenuBar *bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

} // namespace

class KeyboardAfterCommands : public MainWindow
{
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        platform::SaveSetting(QStringLiteral("LastFrameImportDir"), edgerFolder.path());
        platform::SaveSetting(QStringLiteral("LastJobExportDir"), exportFolder.path());
        testsupport::writeFile(QDir(edgerFolder.path()).filePath(QStringLiteral("job.vca")),
                               testsupport::packet({"REQ=FIL", "JOB=E1", "TRCFMT=1;4;E;R;F", "R=2500;2400;2500;2400"}));
        testsupport::writeFile(QDir(cd.path()).filePath(QStringLiteral("DISK_DIR.txt")), "Acme\tAcme Optics\r\n");
        testsupport::writeFile(QDir(cd.path()).filePath(QStringLiteral("Acme/a1.txt")), "JOB=A1\r\n");
        // Two radii in turn: smoothing changes the outline.
        QStringList radii;
        for (int i = 0; i < 60; ++i)
            radii << QLatin1String(i % 2 ? "24" : "20");
        record.fields[records::exchange::RTraceData] = radii.join(QLatin1Char(';'));
    }

    // The main window shown and active over two frames, Space on one of its buttons.
    Road mainWindowSpace(QPushButton *frmFrameInventory::*button, std::function<bool()> ran)
    {
        auto w = mainWindow();
        QWidget *control = w.get()->*button;
        return bySpace(std::move(w), control, std::move(ran));
    }
    std::unique_ptr<frmFrameInventory> mainWindow()
    {
        for (const char *job : {"J1", "J2"})
            addFrame({{QStringLiteral("JOB"), QLatin1String(job)}});
        auto w = std::make_unique<frmFrameInventory>();
        EXPECT_TRUE(w->Form_Load());
        showActive(w.get());
        return w;
    }
    // The FRAMES tracing CD window, its list loaded and its manufacturer ticked.
    std::unique_ptr<FramesCdImportWindow> framesCdWindow()
    {
        auto w = std::make_unique<frmImportVCATracingPoints>();
        w->CdDataPath = cd.path() + QLatin1Char('/');
        EXPECT_TRUE(w->LoadManufactuersTPlist());
        w->ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        showActive(w.get());
        prompt->shown.clear(); // the list's own message
        return w;
    }
    // The shape editor on a stored frame whose outline alternates two radii.
    std::unique_ptr<frmShapeScannerEditor> shapeEditor()
    {
        app::CurrentRecordId = QString::number(addFrame({{QStringLiteral("R-A"), 50.0}}));
        app::EyeEditMode = 0;
        auto w = std::make_unique<frmShapeScannerEditor>(record);
        EXPECT_TRUE(w->Form_Load());
        w->resize(1000, 760);
        showActive(w.get());
        w->Timer1->stop();
        return w;
    }
    // A road opened on an empty frame list, the keyboard on its control.
    Road start(const std::function<Road()> &open)
    {
        db::Execute(QStringLiteral("delete from [FrameInventory]"));
        recordWindows = 0;
        Road r = open();
        if (r.control) {
            r.control->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
        return r;
    }
    static void leave(QWidget *window)
    {
        if (auto *main = qobject_cast<frmFrameInventory *>(window))
            main->Command2_Click();
        else
            window->close();
    }
    static std::function<bool()> outlineChanged(const frmShapeScannerEditor &editor)
    {
        return [&editor, before = editor.state.TraceRadii] { return editor.state.TraceRadii != before; };
    }

    // The titles of the questions asked since the script was last cleared.
    QStringList asked()
    {
        QStringList titles;
        for (const auto &shown : prompt->shown)
            titles << shown.title;
        return titles;
    }

    qlonglong frames() const
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select count(*) as [N] from [FrameInventory]"));
        return rs.value(QStringLiteral("N")).toLongLong();
    }

    QTemporaryDir edgerFolder, exportFolder, cd;
    testsupport::FakeRecordEditor record;
    int recordWindows = 0;
};

TEST_F(KeyboardAfterCommands, TheControlThatHadTheKeyboardHasItAgainAndTakesTheNextKey)
{
    platform::ScopedDialogRunner runner([this](QDialog &dialog) {
        if (const std::optional<int> result = importAllOrChooseFolder(dialog))
            return *result;
        if (auto *editor = qobject_cast<frmFrameEditHighRes *>(&dialog)) {
            ++recordWindows;
            editor->Command1->click(); // Exit
            return editor->result();
        }
        return login(true)(dialog);
    });

    const struct {
        const char *name;
        std::function<Road()> open;
        std::deque<Answer> answers;
        QStringList asked; // the questions' titles
        QString typed;     // a value box's text before the command
    } roads[] = {
        {"main window: Edit Frame by Alt+E from the list, then Exit",
         [this] {
             auto w = mainWindow();
             QWidget *list = w->DataGrid1;
             return byAlt(std::move(w), list, Qt::Key_E, [this] { return recordWindows == 1; });
         },
         {Answer::No}, {"Save Current Job"}, {}},
        {"main window: Add New by Space, then Exit",
         [this] {
             return mainWindowSpace(&frmFrameInventory::Command3, [this] {
                 return recordWindows == 1 && app::CurrentRecordId == QLatin1String("-1");
             });
         },
         {}, {}, {}},
        {"main window: Frame Import by Space, Start Import in the edger import window",
         [this] { return mainWindowSpace(&frmFrameInventory::Command6, [this] { return frames() == 3; }); },
         {}, {"Import Detail"}, {}},
        {"main window: Delete All by Space, answered Yes",
         [this] { return mainWindowSpace(&frmFrameInventory::Command8, [this] { return frames() == 0; }); },
         {Answer::Yes}, {"Delete All", "Delete All"}, {}},
        {"main window: Job Export by Space",
         [this] {
             return mainWindowSpace(&frmFrameInventory::cmdJobExport, [this] {
                 return QDir(exportFolder.path()).entryList(QDir::Files).size() == 1;
             });
         },
         {}, {}, {}},
        {"FRAMES CD window: Start Import by Space",
         [this] {
             auto w = framesCdWindow();
             QWidget *button = w->Command1;
             return bySpace(std::move(w), button, [this] { return frames() == 1; });
         },
         {}, {"Import Detail"}, {}},
        {"shape editor: Space on \"+\" beside A",
         [this] {
             auto w = shapeEditor();
             QWidget *button = w->ChangeSizeCommand[2];
             auto ran = outlineChanged(*w);
             return bySpace(std::move(w), button, ran);
         },
         {}, {}, {}},
        {"shape editor: Alt+M from the value box holding a half-typed value",
         [this] {
             auto w = shapeEditor();
             frmShapeScannerEditor *editor = w.get();
             auto ran = outlineChanged(*w);
             Road road = byAlt(std::move(w), editor->NewValuetxt, Qt::Key_M, ran);
             road.entry = [editor] {
                 return editor->NewValuetxt->text() + QLatin1Char('|') + editor->NewValuetxt->selectedText() +
                        QLatin1Char('|') + editor->HelpPanel->text();
             };
             return road;
         },
         {}, {}, QStringLiteral("50.2")},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        Road r = start(road.open);
        ASSERT_TRUE(r.window);
        QWidget *window = r.window.get();
        ASSERT_EQ(QApplication::focusWidget(), r.control);
        for (const QChar c : road.typed)
            QTest::keyClick(window->windowHandle(), c.toLatin1());
        prompt->shown.clear();
        prompt->answers = road.answers;
        const QString entry = r.entry();

        r.keys();
        QApplication::processEvents();

        EXPECT_TRUE(r.ran());
        EXPECT_EQ(asked(), road.asked);
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(window->focusWidget(), r.control);
        EXPECT_EQ(r.entry(), entry);
        testsupport::KeysSeen seen(r.control);
        QTest::keyClick(window->windowHandle(), '5');
        EXPECT_EQ(seen.keys, QList<int>{Qt::Key_5});
        if (auto *box = qobject_cast<QLineEdit *>(r.control); box && !road.typed.isEmpty()) {
            EXPECT_EQ(box->text(), road.typed + QLatin1Char('5'));
        }
        leave(window);
    }
}

// A window disabled while it works takes no key, as it takes no click: an Alt
// command whose keys come during the work runs neither then nor afterwards,
// and one pending when its window lost the keyboard no longer runs.
TEST_F(KeyboardAfterCommands, AnAltCommandRunsOnlyWhileItsWindowTakesKeys)
{
    platform::ScopedDialogRunner runner([this](QDialog &dialog) {
        if (qobject_cast<frmFrameEditHighRes *>(&dialog)) {
            ++recordWindows;
            return static_cast<int>(QDialog::Rejected);
        }
        return login(true)(dialog);
    });
    // The main window over two frames, the keyboard on its list.
    const auto mainWindowKeys = [this](std::function<void(frmFrameInventory &)> keys, std::function<bool()> ran) {
        auto w = mainWindow();
        frmFrameInventory *m = w.get();
        return Road{std::move(w), m->DataGrid1, [m, keys] { keys(*m); }, std::move(ran)};
    };
    // "+" beside B, then "+" beside A with keys while it works: both steps stand, no Undo ran inside A's.
    const auto bothSteps = [this](std::function<void(QWindow *)> duringA) {
        auto w = shapeEditor();
        frmShapeScannerEditor *e = w.get();
        const double a = e->state.ShapeA, b = e->state.ShapeB;
        return Road{std::move(w), e->ChangeSizeCommand[2],
                    [e, duringA] {
                        e->ChangeSizeCommand[8]->click();
                        duringA(e->windowHandle());
                        e->ChangeSizeCommand[2]->click();
                    },
                    [e, a, b] { return e->state.ShapeA > a + 0.05 && e->state.ShapeB > b + 0.05; }};
    };
    const struct {
        const char *name;
        std::function<Road()> open;
        std::deque<Answer> answers;
    } roads[] = {
        {"main window: Alt+E while Delete All deletes",
         [&] {
             return mainWindowKeys(
                 [](frmFrameInventory &m) {
                     postAlt(m.windowHandle(), Qt::Key_E, true);
                     m.Command8->click();
                 },
                 [this] { return frames() == 0 && recordWindows == 0; });
         },
         {Answer::Yes}},
        {"shape editor: Alt+U while the A step works",
         [&] { return bothSteps([](QWindow *window) { postAlt(window, Qt::Key_U, true); }); }, {}},
        {"shape editor: Alt+U down before the A step, up while it works",
         [&] {
             return bothSteps([](QWindow *window) {
                 altDown(window, Qt::Key_U);
                 postAlt(window, Qt::Key_U, false);
             });
         },
         {}},
        {"main window: Alt+E down, let go in another window, E typed back in the list",
         [&] {
             return mainWindowKeys(
                 [](frmFrameInventory &m) {
                     altDown(m.windowHandle(), Qt::Key_E);
                     QWidget other;
                     showActive(&other);
                     postAlt(other.windowHandle(), Qt::Key_E, false);
                     QApplication::processEvents();
                     other.close();
                     showActive(&m);
                     QTest::keyClick(m.windowHandle(), Qt::Key_E);
                 },
                 [this] { return frames() == 2 && recordWindows == 0; });
         },
         {}},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        Road r = start(road.open);
        ASSERT_TRUE(r.window);
        QWidget *window = r.window.get();
        prompt->answers = road.answers;

        r.keys();
        QApplication::processEvents();

        EXPECT_TRUE(r.ran());
        EXPECT_TRUE(window->isEnabled());
        leave(window);
    }
}

// A search box keeps its text for the user after a command: what is typed next
// goes on after it, whatever window or question the command showed meanwhile.
TEST_F(KeyboardAfterCommands, TheSearchBoxTakesTheNextKeysAfterItsText)
{
    platform::SaveSetting(QStringLiteral("LastFrameExportDir"), exportFolder.path());
    int setups = 0;
    frmFrameInventory::runSetupDialog = [](QWidget *parent) {
        SetupFrm dialog(parent);
        platform::execDialog(dialog);
    };
    // The record editor and the Setup Menu have the keyboard until the user closes them.
    platform::ScopedDialogRunner runner([this, &setups](QDialog &dialog) {
        if (const std::optional<int> result = importAllOrChooseFolder(dialog))
            return *result;
        if (auto *editor = qobject_cast<frmFrameEditHighRes *>(&dialog)) {
            ++recordWindows;
            editor->Timer1->stop();
            showActive(editor);
            QTest::keyClick(editor->windowHandle(), Qt::Key_X, Qt::AltModifier);
            return editor->result();
        }
        if (qobject_cast<SetupFrm *>(&dialog)) {
            ++setups;
            showActive(&dialog);
            dialog.close();
            return dialog.result();
        }
        return login(true)(dialog);
    });
    const auto key = [](Qt::Key letter) {
        return [letter](frmFrameInventory &w) { QTest::keyClick(w.windowHandle(), letter, Qt::AltModifier); };
    };
    const auto menu = [](QMenu *frmFrameInventory::*menu, QAction *frmFrameInventory::*item) {
        return [menu, item](frmFrameInventory &w) { chooseFromMenu(w, w.*menu, w.*item); };
    };
    const struct {
        const char *name;
        std::function<void(frmFrameInventory &)> keys;
        std::function<bool()> ran;
        std::deque<Answer> answers;
        QStringList asked; // the questions' titles
    } roads[] = {
        {"Alt+E, then Alt+X in the record editor", key(Qt::Key_E), [this] { return recordWindows == 1; },
         {Answer::No}, {"Save Current Job"}},
        {"Alt+A (Add New), then Alt+X in the record editor", key(Qt::Key_A),
         [this] { return recordWindows == 1 && app::CurrentRecordId == QLatin1String("-1"); }, {}, {}},
        {"Import Edger Frame Data", menu(&frmFrameInventory::mnuImport, &frmFrameInventory::mnuImportQuarnData),
         [this] { return frames() == 3; }, {}, {"Import Detail"}},
        {"Export All Frames",
         menu(&frmFrameInventory::mnuExport, &frmFrameInventory::mnuQuarnExportAllFrames),
         [this] { return QDir(exportFolder.path()).entryList(QDir::Files).size() == 2; }, {}, {}},
        {"the Setup Menu, closed", menu(&frmFrameInventory::mnuSetup, &frmFrameInventory::mnuSetupMenu),
         [&setups] { return setups == 1; }, {}, {}},
        {"another window in front for a while",
         [](frmFrameInventory &) {
             QWidget other;
             showActive(&other);
         },
         [] { return true; }, {}, {}},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        for (const QString &file : QDir(exportFolder.path()).entryList(QDir::Files))
            QDir(exportFolder.path()).remove(file);
        setups = 0;
        // Two frames that a frame export names by their manufacturer, style and eye size.
        Road r = start([this] {
            for (const char *job : {"J1", "J2"})
                addFrame({{QStringLiteral("JOB"), QLatin1String(job)},
                          {QStringLiteral("Manufacturer"), QStringLiteral("Acme")},
                          {QStringLiteral("Style Name"), QLatin1String(job)},
                          {QStringLiteral("EyeSize"), 52}});
            auto w = std::make_unique<frmFrameInventory>();
            EXPECT_TRUE(w->Form_Load());
            showActive(w.get());
            QWidget *box = w->Searchtxt;
            return Road{std::move(w), box, {}, {}};
        });
        auto *w = static_cast<frmFrameInventory *>(r.window.get());
        // The user clicks into the box and types.
        QTest::mouseClick(w->Searchtxt, Qt::LeftButton);
        QApplication::processEvents();
        typeInto(w->windowHandle(), "12");
        ASSERT_EQ(w->Searchtxt->text(), QStringLiteral("12"));
        prompt->shown.clear();
        prompt->answers = road.answers;

        road.keys(*w);
        QApplication::processEvents();
        // The platform gives the keyboard back to the window once the others are gone.
        if (!w->isActiveWindow())
            showActive(w);
        QApplication::processEvents();

        EXPECT_TRUE(road.ran());
        EXPECT_EQ(asked(), road.asked);
        EXPECT_EQ(w->focusWidget(), w->Searchtxt);
        typeInto(w->windowHandle(), "34");
        EXPECT_EQ(w->Searchtxt->text().toStdString(), "1234");
        leave(w);
    }
    frmFrameInventory::runSetupDialog = nullptr;
}

// Esc during an import run, on an X server: the key travels through the
// server to the disabled import window, and the abort question comes after
// the file being imported, before the next one.

#include "base/app_globals.h"
#include "base/translate.h"
#include "import/edger/frm_import_quarn_trace_data.h"
#include "import/frames/frm_import_vca_points.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QGuiApplication>
#include <QTest>
#include <QTreeWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using platform::Answer;

constexpr xcb_keysym_t EscapeSym = 0xff1b;

// A second client of the X server that types Esc into a window.
class XKeyboard
{
public:
    XKeyboard() : m_c(xcb_connect(qgetenv("DISPLAY").constData(), nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        const xcb_setup_t *setup = xcb_get_setup(m_c);
        m_root = xcb_setup_roots_iterator(setup).data->root;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
            m_c, xcb_get_keyboard_mapping(m_c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
        if (!map)
            return;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
        const int length = xcb_get_keyboard_mapping_keysyms_length(map);
        for (int i = 0; i < length && !m_escape; ++i)
            if (syms[i] == EscapeSym)
                m_escape = static_cast<xcb_keycode_t>(setup->min_keycode + i / map->keysyms_per_keycode);
        std::free(map);
    }
    ~XKeyboard() { xcb_disconnect(m_c); }
    XKeyboard(const XKeyboard &) = delete;
    XKeyboard &operator=(const XKeyboard &) = delete;

    bool ready() const { return !xcb_connection_has_error(m_c) && m_escape; }

    // Presses and releases Esc on the window; returns once the server has
    // handed both on to the program.
    void pressEscape(xcb_window_t window)
    {
        for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t event{};
            event.response_type = type;
            event.detail = m_escape;
            event.time = XCB_CURRENT_TIME;
            event.root = m_root;
            event.event = window;
            event.child = XCB_NONE;
            event.same_screen = 1;
            xcb_send_event(m_c, 0, window,
                           type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char *>(&event));
        }
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_root = XCB_NONE;
    xcb_keycode_t m_escape = 0;
};

// Esc goes in while the second of four files is imported.
constexpr int Files = 4;
constexpr int EscDuringFile = 2;

struct Road {
    const char *name;
    Answer answer;
    int filesImported;
};
const Road Roads[] = {{"Yes stops the run", Answer::Yes, EscDuringFile}, {"No goes on", Answer::No, Files}};

class ImportEscape : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server for the test";
        ASSERT_TRUE(keyboard.ready());
        ASSERT_TRUE(database.isOpen());
        modTranslate::Unload();
        app::resetToDefaults();
    }
    void TearDown() override { app::resetToDefaults(); }

    // A folder of packets that each store a new frame.
    QString packets(const QString &name, const QString &suffix)
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(path);
        const QByteArray packet = testsupport::readFile(QStringLiteral(VANTREL_EDGER_PACKETS "/frame.vca"));
        for (int i = 1; i <= Files; ++i) {
            QByteArray bytes = packet;
            bytes.replace("FRAM=Nova", "FRAM=" + name.toLatin1() + QByteArray::number(i));
            testsupport::writeFile(QDir(path).filePath(QStringLiteral("p%1%2").arg(i).arg(suffix)), bytes);
        }
        return path;
    }
    // The window shown and active, as the user sees it.
    static void showActive(QWidget &window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Wraps an import of one file: notes how many questions were asked
    // before each file, and types Esc while file EscDuringFile is imported.
    template <typename Import> auto watched(Import import, QWidget &window)
    {
        return [this, import, &window](const QString &path, const QString &name) {
            asked.push_back(prompt->shown.size());
            import(path, name);
            // At the end of the file: the pump after it must see the key.
            if (asked.size() == EscDuringFile)
                keyboard.pressEscape(static_cast<xcb_window_t>(window.winId()));
        };
    }
    QStringList titles()
    {
        QStringList out;
        for (const auto &shown : prompt->shown)
            out << shown.title;
        return out;
    }

    XKeyboard keyboard;
    testsupport::TestDatabase database;
    testsupport::FreshSettings settings;
    platform::ScopedScriptedPrompt prompt;
    QTemporaryDir folder;
    std::vector<std::size_t> asked;
};

} // namespace

TEST_F(ImportEscape, EdgerImportAsksBeforeTheNextFile)
{
    for (const Road &road : Roads) {
        SCOPED_TRACE(road.name);
        platform::SaveSetting(QStringLiteral("LastFrameImportDir"),
                              packets(QLatin1String(road.name).left(2), QStringLiteral(".vca")));
        asked.clear();
        prompt->shown.clear();
        prompt->answers = {road.answer};
        frmImportQuarnTraceData dialog;
        showActive(dialog);
        dialog.CmdSelectAll_Click();
        dialog.importer = watched(dialog.importer, dialog);
        QTest::mouseClick(dialog.Command1, Qt::LeftButton);

        ASSERT_EQ(asked.size(), std::size_t(road.filesImported));
        // No question before the file Esc came in; one before the next.
        EXPECT_EQ(asked[EscDuringFile - 1], 0u);
        if (road.answer == Answer::No) {
            EXPECT_EQ(asked[EscDuringFile], 1u);
        }
        const QStringList expected =
            road.answer == Answer::Yes ? QStringList{"Abort Import?", "Import Aborted", "Import Detail"}
                                       : QStringList{"Abort Import?", "Import Detail"};
        EXPECT_EQ(titles(), expected);
        EXPECT_TRUE(prompt->shown.back().text.startsWith(
            QStringLiteral("Total Imported: %1\n").arg(road.filesImported)))
            << prompt->shown.back().text.toStdString();
    }
}

TEST_F(ImportEscape, FramesImportAsksBeforeTheNextFile)
{
    for (const Road &road : Roads) {
        SCOPED_TRACE(road.name);
        // A CD of one manufacturer.
        const QString name = QLatin1String(road.name).left(2);
        const QDir cd(QFileInfo(packets(name, QStringLiteral(".txt"))).path());
        testsupport::writeFile(cd.filePath(QStringLiteral("DISK_DIR.txt")), name.toLatin1() + "\tAcme Optical\r\n");
        asked.clear();
        prompt->shown.clear();
        // Browse to the index, then the answer to the abort question.
        prompt->answers = {Answer::No, Answer::Ok, road.answer};
        prompt->files = {cd.filePath(QStringLiteral("DISK_DIR.txt"))};
        qint32 imported = -1;
        platform::ScopedDialogRunner runner([&](QDialog &dialog) {
            auto &window = static_cast<FramesCdImportWindow &>(dialog);
            showActive(window);
            window.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
            window.importFile = watched(window.importFile, window);
            QTest::mouseClick(window.Command1, Qt::LeftButton);
            imported = window.TotalImported;
            QTest::mouseClick(window.Command2, Qt::LeftButton);
            return window.result();
        });
        frmImportVCATracingPoints::ShowImport(nullptr);

        ASSERT_EQ(asked.size(), std::size_t(road.filesImported));
        // Past the opening question and the manufacturer list.
        EXPECT_EQ(asked[EscDuringFile - 1], 2u);
        if (road.answer == Answer::No) {
            EXPECT_EQ(asked[EscDuringFile], 3u);
        }
        EXPECT_EQ(imported, road.filesImported);
        const QString abort = QStringLiteral("Abort Trace Data Import?");
        const QStringList expected =
            road.answer == Answer::Yes
                ? QStringList{"Import FRAMES TracingPoints Data", "Manufacturer List", abort, "Import Aborted"}
                : QStringList{"Import FRAMES TracingPoints Data", "Manufacturer List", abort, "Import Detail"};
        EXPECT_EQ(titles(), expected);
    }
}

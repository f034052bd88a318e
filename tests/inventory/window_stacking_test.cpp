// How the program's windows stand on an X server without a window manager:
// each stays above the window that owns it, whatever activates the owner.

#include "main_window_fixture.h"

#include "platform/qt_prompt.h"
#include "platform/window_stacking.h"
#include "records/record_fields.h"
#include "support/window_walk.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using testsupport::WindowWalk;

namespace
{

class WindowStacking : public MainWindow
{
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server for the test";
        platform::raiseWindowsWhenShown(*qApp);
        m_x = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(m_x));
    }
    void TearDown() override
    {
        if (m_x)
            xcb_disconnect(m_x);
        MainWindow::TearDown();
    }

    // True when `upper` stands above `lower` on the X server.
    bool above(QWidget *upper, QWidget *lower)
    {
        QApplication::sync();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data->root;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_x, xcb_query_tree(m_x, root), nullptr);
        if (!tree)
            return false;
        // From the bottom to the top.
        const xcb_window_t *first = xcb_query_tree_children(tree);
        const xcb_window_t *last = first + xcb_query_tree_children_length(tree);
        const auto place = [&](QWidget *w) { return std::find(first, last, xcb_window_t(w->winId())); };
        const bool result = place(upper) > place(lower) && place(upper) != last;
        std::free(tree);
        return result;
    }
    // The activation that reaches the main window late: without a window
    // manager, the click on Add New activates it only once the record editor
    // is loading or shown. It brings the main window to the front.
    static void activatedLate(QWidget &main)
    {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&main, &activate);
        QApplication::sync();
    }

    xcb_connection_t *m_x = nullptr;
};

} // namespace

// Add New opens the record editor above the main window, also when the main
// window's activation by the click on Add New reaches the program while the
// editor loads (as without a window manager it does); Exit's question
// belongs to the editor and stands above both.
TEST_F(WindowStacking, TheRecordEditorAndItsQuestionStandAboveTheMainWindow)
{
    platform::ScopedDialogRunner loginRun(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    platform::setPrompt(std::make_unique<platform::QtPrompt>());
    const auto quietPrompt = qScopeGuard([] { platform::setPrompt(nullptr); });

    bool shownAbove = false, staysAbove = false, questionAbove = false;
    QWidget *questionOwner = nullptr;
    frmFrameEditHighRes *editor = nullptr;
    WindowWalk walk(20000);
    walk.then(
        QStringLiteral("record editor shown"), [] { return WindowWalk::modal<frmFrameEditHighRes>(); },
        [&] {
            editor = WindowWalk::modal<frmFrameEditHighRes>();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
            shownAbove = above(editor, &w);
            activatedLate(w);
            staysAbove = above(editor, &w);
            // A job named: Exit asks whether to save.
            QTest::keyClicks(editor->txtFields[records::field::Job], QStringLiteral("J1"));
            editor->Command1->click();
        });
    walk.then(
        QStringLiteral("question shown"), [] { return WindowWalk::modal<QMessageBox>(); },
        [&] {
            auto *box = WindowWalk::modal<QMessageBox>();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            questionOwner = box->parentWidget();
            activatedLate(w);
            questionAbove = above(box, editor) && above(editor, &w);
            box->button(QMessageBox::No)->click();
        });
    const platform::ScopedDialogRunner modal([&](QDialog &d) {
        // The editor's window exists once it has loaded: activated now, the
        // main window comes to the front before the editor shows.
        activatedLate(w);
        walk.start();
        return d.exec();
    });
    w.Command3_Click();
    ASSERT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
    EXPECT_TRUE(shownAbove);
    EXPECT_TRUE(staysAbove);
    EXPECT_TRUE(questionAbove);
    EXPECT_EQ(questionOwner, editor);
    db::Recordset rows;
    ASSERT_TRUE(rows.open(QStringLiteral("select * from [FrameInventory]")));
    EXPECT_EQ(rows.recordCount(), 0); // answered No
    w.Command2_Click();
}

// A window shown again stands above its owner, wherever it stood before it hid.
TEST_F(WindowStacking, AWindowShownAgainStandsAboveItsOwner)
{
    QWidget owner;
    owner.resize(300, 200);
    QWidget owned(&owner, Qt::Dialog);
    owned.resize(100, 100);
    owner.show();
    owned.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owned));
    owned.hide();
    owner.raise();
    ASSERT_TRUE(above(&owner, &owned));
    owned.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owned));
    EXPECT_TRUE(above(&owned, &owner));
}

// How the program's windows stand on an X server without a window manager:
// each stays above the window that owns it, whatever activates the owner.

#include "main_window_fixture.h"

#include "platform/qt_prompt.h"
#include "platform/window_stacking.h"
#include "records/record_fields.h"
#include "support/window_walk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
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
        platform::setPrompt(nullptr);
        if (m_x)
            xcb_disconnect(m_x);
        MainWindow::TearDown();
    }

    // The main window after a login, shown, with the program's own message boxes.
    std::unique_ptr<frmFrameInventory> showMainWindow()
    {
        platform::ScopedDialogRunner loginRun(login(true));
        auto w = std::make_unique<frmFrameInventory>();
        if (!w->Form_Load())
            return nullptr;
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        platform::setPrompt(std::make_unique<platform::QtPrompt>());
        return w;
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
    const std::unique_ptr<frmFrameInventory> main = showMainWindow();
    ASSERT_TRUE(main);
    frmFrameInventory &w = *main;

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

// A question answered hands the keyboard back to the window it belongs to:
// without a window manager no window of the program was active after it, and
// the editor's keys (Alt+V here) reached the focused box as letters.
TEST_F(WindowStacking, AnAnsweredQuestionHandsTheKeyboardBackToItsOwner)
{
    const std::unique_ptr<frmFrameInventory> main = showMainWindow();
    ASSERT_TRUE(main);
    frmFrameInventory &w = *main;

    frmFrameEditHighRes *editor = nullptr;
    QElapsedTimer sinceAnswer;
    bool activeAgain = false;
    WindowWalk walk(20000);
    walk.then(
        QStringLiteral("record editor active"),
        [] {
            auto *e = WindowWalk::modal<frmFrameEditHighRes>();
            return e && QApplication::activeWindow() == e;
        },
        [&] {
            editor = WindowWalk::modal<frmFrameEditHighRes>();
            QTest::keyClicks(editor->txtFields[records::field::Job], QStringLiteral("J1"));
            editor->Command1->click(); // Exit asks whether to save
        });
    walk.then(
        QStringLiteral("question shown"), [] { return WindowWalk::modal<QMessageBox>(); },
        [&] {
            WindowWalk::modal<QMessageBox>()->button(QMessageBox::Cancel)->click();
            sinceAnswer.start();
        });
    walk.then(
        QStringLiteral("record editor active again, or two seconds gone"),
        [&] {
            return !WindowWalk::modal<QMessageBox>() &&
                   (QApplication::activeWindow() == editor || sinceAnswer.elapsed() > 2000);
        },
        [&] {
            activeAgain = QApplication::activeWindow() == editor;
            QTest::keyClick(editor->windowHandle(), Qt::Key_V, Qt::AltModifier);
            editor->QDialog::done(QDialog::Rejected); // closes without a question either way
        });
    const platform::ScopedDialogRunner modal([&](QDialog &d) {
        walk.start();
        return d.exec();
    });
    w.Command3_Click();
    ASSERT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
    EXPECT_TRUE(activeAgain);
    db::Recordset rows;
    ASSERT_TRUE(rows.open(QStringLiteral("select [JOB] from [FrameInventory]")));
    ASSERT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(rows.value(0).toString(), QStringLiteral("J1"));
    w.Command2_Click();
}

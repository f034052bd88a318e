/*
 * Covers the busy-pointer helpers, the replaceable modal dialog runner and the twips-to-pixels
 * conversion. The pointer tests inspect the application's override cursor stack directly. Both
 * pointer tests end with the default pointer, so no cursor carries into later tests.
 */
#include "base/mouse_pointer.h"
#include "base/twips.h"
#include "platform/modal.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(WindowHelpers, HourglassIsOneStepAndDefaultClearsIt)
{
    app::showHourglass();
    // Two calls count as one step, so the single showDefaultPointer below clears it. It also
    // removes the cross cursor that other code pushed on top.
    app::showHourglass();
    EXPECT_TRUE(app::hourglassShown());
    QGuiApplication::setOverrideCursor(Qt::CrossCursor); // someone else's pointer on top
    app::showDefaultPointer();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(app::hourglassShown());
}

TEST(WindowHelpers, BusyPointerGuardsNestAndUnwind)
{
    app::showDefaultPointer();
    QGuiApplication::setOverrideCursor(Qt::CrossCursor); // the pointer before
    {
        // Guards nest, and when the outer one ends the cross cursor that was there before comes
        // back.
        app::BusyPointer outer;
        EXPECT_TRUE(app::hourglassShown());
        {
            app::BusyPointer inner;
            EXPECT_TRUE(app::hourglassShown());
        }
        EXPECT_TRUE(app::hourglassShown());
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Both guards unwinding through an exception still restore the earlier cross cursor.
    try {
        app::BusyPointer guard;
        app::BusyPointer again;
        throw std::runtime_error("stop");
    } catch (const std::runtime_error &) {
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    app::showDefaultPointer();
}

TEST(WindowHelpers, ScopedRunnerReplacesTheModalRunAndPutsThePreviousBack)
{
    QDialog dialog;
    // While the inner runner is in scope it takes over execDialog; when it ends, the outer runner
    // is in use again.
    platform::ScopedDialogRunner outer([](QDialog &) { return int(QDialog::Accepted); });
    {
        platform::ScopedDialogRunner inner([](QDialog &d) {
            d.setWindowTitle(QStringLiteral("seen"));
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(platform::execDialog(dialog), QDialog::Rejected);
    }
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("seen"));
    EXPECT_EQ(platform::execDialog(dialog), QDialog::Accepted);
}

TEST(WindowHelpers, TwipsFollowTheLogicalResolution)
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // 1440 twips are one inch, so the left edge of 1440 is dpi pixels, a width of 2880 is two
    // inches and a height of 144 is a tenth of an inch, each rounded.
    const QRect r = app::twipsRect(1440, 720, 2880, 144);
    EXPECT_EQ(r.left(), qRound(dpi));
    EXPECT_EQ(r.width(), qRound(2 * dpi));
    EXPECT_EQ(r.height(), qRound(dpi / 10));
}

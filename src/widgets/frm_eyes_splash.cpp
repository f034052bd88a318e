/*
 * Builds the single splash window: a painted picture that fills it, with two word-wrapped caption
 * labels on top. A function-local QPointer holds the one instance. showSplash creates it or
 * returns it, and closeEvent clears it, so a later showSplash builds a fresh window while the
 * closed one is deleted through WA_DeleteOnClose. The hourglass pointer shows while the splash
 * lives.
 */
#include "widgets/frm_eyes_splash.h"

#include "base/app_globals.h"
#include "base/mouse_pointer.h"
#include "base/twips.h"
#include "platform/wait.h"
#include "widgets/center_window.h"
#include "widgets/translate_form.h"
#include "widgets/window_topmost.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

QPointer<frmEyesSplash> &theSplash()
{
    static QPointer<frmEyesSplash> splash;
    return splash;
}

// The picture behind the captions: a sky gradient with a pair of spectacles.
class SplashPicture : public QWidget
{
public:
    explicit SplashPicture(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QLinearGradient sky(r.topLeft(), r.bottomLeft());
        sky.setColorAt(0, QColor(120, 170, 230));
        sky.setColorAt(0.65, QColor(225, 238, 250));
        sky.setColorAt(1, QColor(255, 255, 255));
        p.fillRect(r, sky);

        // Two lens shapes joined by a bridge, with temples, in the upper part.
        const double w = r.width(), h = r.height();
        // All shapes scale with the widget: for a 600 by 300 picture this box starts at x 102, y
        // 48 and is 168 by 102.
        const QRectF right(w * 0.17, h * 0.16, w * 0.28, h * 0.34);
        const QRectF left(w * 0.55, h * 0.16, w * 0.28, h * 0.34);
        // Each lens is a closed path of two cubic curves that starts and ends at 30% of the box
        // height on its left edge and bulges a little past the box's top and bottom.
        auto lens = [](const QRectF &box) {
            QPainterPath path;
            path.moveTo(box.left(), box.top() + box.height() * 0.3);
            path.cubicTo(box.left(), box.top() - box.height() * 0.05, box.right(), box.top() - box.height() * 0.05,
                         box.right(), box.top() + box.height() * 0.35);
            path.cubicTo(box.right(), box.bottom() + box.height() * 0.05, box.left(),
                         box.bottom() + box.height() * 0.1, box.left(), box.top() + box.height() * 0.3);
            return path;
        };
        p.setBrush(QColor(255, 255, 255, 90));
        p.setPen(QPen(QColor(0, 0, 64), h * 0.018, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(lens(right));
        p.drawPath(lens(left));
        QPainterPath bridge;
        bridge.moveTo(right.right(), right.top() + right.height() * 0.25);
        bridge.quadTo(w * 0.5, right.top() + right.height() * 0.02, left.left(), left.top() + left.height() * 0.25);
        p.setBrush(Qt::NoBrush);
        p.drawPath(bridge);
        p.drawLine(QPointF(right.left(), right.top() + right.height() * 0.2), QPointF(w * 0.06, h * 0.2));
        p.drawLine(QPointF(left.right(), left.top() + left.height() * 0.2), QPointF(w * 0.94, h * 0.2));
        // The traced outline of the right lens, as the editor shows it.
        p.setPen(QPen(QColor(0, 160, 0), h * 0.006, Qt::DashLine));
        // The dashed outline is the same lens shape, shrunk by 2% of the width and 2.5% of the
        // height on each side.
        p.drawPath(lens(right.adjusted(w * 0.02, h * 0.025, -w * 0.02, -h * 0.025)));
    }
};

} // namespace

frmEyesSplash::frmEyesSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(app::twipsSize(8565, 5055));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    auto *picture = new SplashPicture(this);
    // The picture starts left of the window's edge and runs past its right and bottom edges, so it
    // covers the whole window.
    picture->setGeometry(app::twipsRect(-60, 0, 8670, 5070));

    QFont title(QStringLiteral("Arial"));
    title.setPointSizeF(18);
    title.setBold(true);
    title.setItalic(true);
    QFont systems(QStringLiteral("Arial"));
    systems.setPointSizeF(15.75);
    systems.setBold(true);
    const QRect places[2] = {app::twipsRect(330, 3450, 7890, 420), app::twipsRect(240, 4170, 8100, 720)};
    // These design captions are what translation sees; both texts are replaced right after it.
    const char *design[2] = {"Label array for captions", "Windows XP and Windows 7"};
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(QString::fromLatin1(design[i]), this);
        label->setObjectName(QStringLiteral("lblSplash%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFont(i == 0 ? title : systems);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 64));
        label->setPalette(pal);
        label->setGeometry(places[i]);
        m_lblSplash[static_cast<std::size_t>(i)] = label;
    }

    // Load: the design captions pass through translation; the lines shown do not.
    modTranslate::TranslateForm(this, true);
    m_lblSplash[0]->setText(app::AppCaption);
    // The new text may wrap to more lines than the design caption did, so each label is placed
    // again once its text is set.
    placeLabel(m_lblSplash[0], places[0]);
    m_lblSplash[1]->setText(systemsLine());
    placeLabel(m_lblSplash[1], places[1]);

    app::centerOnScreen(this);
}

// A 30-pixel slot whose text needs 48 pixels at that width grows to 48; text needing less keeps
// 30, so a label never shrinks below its slot.
void frmEyesSplash::placeLabel(QLabel *label, const QRect &rect)
{
    // The width stays, the height follows the wrapped text.
    label->setGeometry(rect.x(), rect.y(), rect.width(), std::max(rect.height(), label->heightForWidth(rect.width())));
}

QString frmEyesSplash::systemsLine() { return QStringLiteral("Linux with Qt 6"); }

frmEyesSplash *frmEyesSplash::showSplash()
{
    if (theSplash())
        return theSplash();
    app::showHourglass();
    auto *splash = new frmEyesSplash();
    // Stored before showing, so isLoaded is already true during the event processing below.
    theSplash() = splash;
    splash->show();
    splash->raise();
    mod_Quarn_Config::SetWindowTopmost(splash);
    // Lets the window paint now, before the caller's loading work goes on.
    platform::processEvents();
    return theSplash();
}

bool frmEyesSplash::isLoaded() { return !theSplash().isNull(); }

void frmEyesSplash::unloadSplash()
{
    // close goes through closeEvent, which clears the pointer; WA_DeleteOnClose deletes the window
    // afterwards.
    if (theSplash())
        theSplash()->close();
}

void frmEyesSplash::mousePressEvent(QMouseEvent *)
{
    // The labels leave clicks to the window, so a click anywhere closes it.
    close();
}

void frmEyesSplash::closeEvent(QCloseEvent *event)
{
    app::showDefaultPointer();
    // Cleared here rather than on deletion, so isLoaded turns false and showSplash builds a new
    // window as soon as this one closes.
    theSplash() = nullptr;
    event->accept();
}

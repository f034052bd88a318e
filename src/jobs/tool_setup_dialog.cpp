/*
 * Shows a fixed-size dialog in which each of the fifteen catalogue tools appears as a picture with
 * its name, placed in twips inside three grey group frames; clicking a picture toggles that tool's
 * mounted flag in memory and redraws it. The constructor builds the controls, translates them,
 * loads the tool table, snapshots the flags as read, then draws a red cross over each picture and
 * shows every tool. This order is needed because the crosses are derived from picture geometry
 * that must already be set, and ShowTool reads rows that only LoadToolTable fills. OK saves only
 * the flags changed against the snapshot, and Cancel reloads the table to drop the toggles.
 */
#include "jobs/tool_setup_dialog.h"

#include "base/app_globals.h"
#include "base/translate.h"
#include "base/twips.h"
#include "jobs/tool_info.h"
#include "platform/prompt.h"
#include "platform/wait.h"
#include "widgets/resize_controls.h"
#include "widgets/translate_form.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <functional>

using namespace mod_Quarn_ToolInfo;

namespace toolsetup {

// A tool's picture, stretched to the control; reports a click.
class ToolPicture : public QLabel
{
public:
    using QLabel::QLabel;
    // When no handler is set, a click does nothing.
    std::function<void()> onClick;

    // ShowTool gives a not-mounted tool a box frame and a mounted one no frame.
    void setBorder(bool single)
    {
        setFrameShape(single ? QFrame::Box : QFrame::NoFrame);
        setFrameShadow(QFrame::Plain);
        setLineWidth(1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Fires only for a left-button release that is still inside the picture, so dragging off
        // the picture before releasing cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
};

// A straight line between two points of the parent; takes no clicks.
class LineControl : public QWidget
{
public:
    LineControl(QWidget *parent, const QColor &color, int width)
        : QWidget(parent), m_color(color), m_width(width)
    {
        // Mouse events pass through the line, so the picture under a cross still receives its
        // clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    // The copy shares parent, colour and width, but it has no endpoints and starts hidden, so
    // setLine must follow.
    LineControl *copy() const { return new LineControl(parentWidget(), m_color, m_width); }

    void setLine(QPoint from, QPoint to)
    {
        const int margin = m_width;
        // The line's bounding box is grown by the pen width on every side so the thick ends are
        // not clipped. For example, from (10,10) to (30,50) with width 2 gives a box from (8,8) to
        // (32,52).
        setGeometry(QRect(from, to).normalized().adjusted(-margin, -margin, margin, margin));
        // The endpoints are converted into the line's own coordinates only after the move, because
        // mapFromParent depends on the new position.
        m_from = mapFromParent(from);
        m_to = mapFromParent(to);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(m_color, m_width));
        p.drawLine(m_from, m_to);
    }

private:
    QColor m_color;
    int m_width;
    QPoint m_from, m_to;
};

} // namespace toolsetup

namespace {

// Left, top, width and height in twips, converted by app::twipsRect.
struct Place {
    int left, top, width, height;
};

// clang-format off
const Place imagePlaces[frmToolSetup::Tools] = {
    {540, 360, 420, 2340},   {1575, 375, 420, 2340},  {2610, 375, 420, 2340},  {3630, 375, 420, 2340},
    {4665, 375, 420, 2340},  {540, 3465, 420, 2340},  {1575, 3465, 420, 2340}, {2610, 3465, 420, 2340},
    {3630, 3465, 420, 2340}, {4665, 3465, 420, 2340}, {540, 6510, 420, 2340},  {6150, 360, 255, 2340},
    {7200, 360, 255, 2340},  {8250, 345, 255, 2340},  {10740, 345, 330, 2340},
};
// Top-left corners of the name labels in twips, index-aligned with imagePlaces and with the
// ToolTable rows; each label is 900 by 612 twips.
const QPoint labelPlaces[frmToolSetup::Tools] = {
    {312, 2724},  {1344, 2748}, {2376, 2748}, {3408, 2748}, {4440, 2748},
    {312, 5844},  {1344, 5832}, {2376, 5844}, {3408, 5844}, {4440, 5844},
    {312, 8868},  {5856, 2748}, {6888, 2748}, {7920, 2748}, {10464, 2748},
};
// The three group frames, matched by index with the captions and caption places below.
const Place shapePlaces[3] = {{120, 192, 5388, 9312}, {5664, 192, 4392, 9300}, {10236, 192, 1368, 9300}};
const char *const groupCaptions[3] = {"20 mm Cutters", "End Mills", "Other"};
const QPoint groupCaptionPlaces[3] = {{2316, 108}, {7500, 108}, {10740, 108}};
// clang-format on

const QColor ShapeGrey(0x80, 0x80, 0x80);
const QColor CrossRed(0xFF, 0x00, 0x00);

} // namespace

frmToolSetup::frmToolSetup(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Tool Setup"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(app::twipsSize(11805, 10395));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    // The frames first, so the captions and pictures lie above them.
    for (std::size_t i = 0; i < m_shapes.size(); ++i) {
        const Place &s = shapePlaces[i];
        m_shapes[i] = new QFrame(this);
        m_shapes[i]->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
        m_shapes[i]->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; background: transparent; }")
                                       .arg(ShapeGrey.name()));
        m_shapes[i]->setGeometry(app::twipsRect(s.left, s.top, s.width, s.height));
    }
    for (std::size_t i = 0; i < m_label1.size(); ++i) {
        QLabel *caption = new QLabel(QString::fromLatin1(groupCaptions[i]), this);
        // The three captions share one object name and are told apart by their Index property.
        caption->setObjectName(QStringLiteral("Label1"));
        caption->setProperty("Index", static_cast<int>(i));
        caption->setAlignment(Qt::AlignCenter);
        caption->setAutoFillBackground(true);
        // The captions are only moved here; their size comes from adjustSize after translation.
        caption->move(app::twipsToPixelsX(groupCaptionPlaces[i].x()),
                      app::twipsToPixelsY(groupCaptionPlaces[i].y()));
        m_label1[i] = caption;
    }

    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setPointSizeF(7.5);
    nameFont.setItalic(true);
    for (int i = 0; i < Tools; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const Place &p = imagePlaces[n];
        auto *picture = new toolsetup::ToolPicture(this);
        picture->setObjectName(QStringLiteral("ToolImage"));
        picture->setProperty("Index", i);
        picture->setScaledContents(true);
        picture->setBorder(true);
        picture->setGeometry(app::twipsRect(p.left, p.top, p.width, p.height));
        // The index is captured by value, so each picture toggles its own row.
        picture->onClick = [this, i] { ToolImage_Click(i); };
        m_toolImage[n] = picture;

        auto *name = new QLabel(QStringLiteral("Name"), this);
        name->setObjectName(QStringLiteral("ToolLabel"));
        name->setProperty("Index", i);
        name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        name->setWordWrap(true);
        name->setFont(nameFont);
        name->setGeometry(app::twipsRect(labelPlaces[n].x(), labelPlaces[n].y(), 900, 612));
        m_toolLabel[n] = name;
    }
    // Slot 0 of each line array is a template; LayoutToolImages copies it into slots 1 to Tools.
    m_line1[0] = new toolsetup::LineControl(this, CrossRed, 2);
    m_line2[0] = new toolsetup::LineControl(this, CrossRed, 2);

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(app::twipsRect(7800, 9720, 1695, 495));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmToolSetup::cmdOK_Click);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(app::twipsRect(9720, 9720, 1695, 495));
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmToolSetup::cmdCancel_Click);

    // Form load.
    modTranslate::TranslateForm(this, true);
    // Group captions keep their left edge and fit their text.
    for (QLabel *caption : m_label1)
        caption->adjustSize();
    // The snapshot is taken right after loading, so m_asRead matches the file as the dialog found
    // it and lets OK keep other workstations' changes.
    LoadToolTable();
    m_asRead = InstalledFlags();
    LayoutToolImages();
    ShowAllTools();
}

// No range check is made here; index must be 0 to Tools - 1, and the same holds for ToolLabel.
QLabel *frmToolSetup::ToolImage(int index) const { return m_toolImage[static_cast<std::size_t>(index)]; }

QLabel *frmToolSetup::ToolLabel(int index) const { return m_toolLabel[static_cast<std::size_t>(index)]; }

bool frmToolSetup::CrossVisible(int index) const
{
    // The lines for tool i sit in slot i + 1, because slot 0 is the template.
    const auto n = static_cast<std::size_t>(index + 1);
    return m_line1[n] && m_line2[n] && !m_line1[n]->isHidden() && !m_line2[n]->isHidden();
}

void frmToolSetup::LayoutToolImages()
{
    // Copies are made only where a slot is null, so a repeated layout reuses the existing lines.
    for (std::size_t i = 1; i <= Tools; ++i) {
        if (!m_line1[i])
            m_line1[i] = m_line1[0]->copy();
        if (!m_line2[i])
            m_line2[i] = m_line2[0]->copy();
    }
    for (std::size_t i = 0; i < Tools; ++i) {
        const QRect r = m_toolImage[i]->geometry();
        const QPoint topLeft = r.topLeft();
        // Adding width and height reaches one pixel past the inclusive QRect::bottomRight. For
        // example, a picture at (10,10) that is 40 by 100 gets the diagonals (10,10)-(50,110) and
        // (50,10)-(10,110).
        const QPoint bottomRight = topLeft + QPoint(r.width(), r.height());
        const QPoint topRight = topLeft + QPoint(r.width(), 0);
        const QPoint bottomLeft = topLeft + QPoint(0, r.height());
        m_line1[i + 1]->setLine(topLeft, bottomRight);
        m_line2[i + 1]->setLine(topRight, bottomLeft);
        m_toolImage[i]->setBorder(false);
        // Raising keeps both diagonals above the picture they cross.
        m_line1[i + 1]->raise();
        m_line2[i + 1]->raise();
    }
    // The templates stay hidden; only their copies are ever shown.
    m_line1[0]->hide();
    m_line2[0]->hide();
}

void frmToolSetup::ShowTool(int index)
{
    // The check also uses the table size, so if the table is empty nothing is drawn.
    if (index < 0 || index >= Tools || index >= ToolTable.size())
        return;
    const auto n = static_cast<std::size_t>(index);
    const ToolRecord &tool = ToolTable[index];
    const bool mounted = ShownAsInstalled(tool);
    QLabel *name = m_toolLabel[n];
    // A mounted tool gets an enabled bold name, no border and no cross; a tool that is not mounted
    // gets a disabled plain name, a box border and the red cross.
    name->setEnabled(mounted);
    QFont font = name->font();
    font.setBold(mounted);
    name->setFont(font);
    m_toolImage[n]->setBorder(!mounted);
    m_line1[n + 1]->setVisible(!mounted);
    m_line2[n + 1]->setVisible(!mounted);
    name->setText(tool.DisplayName);
    // A picture that cannot be read leaves the control empty.
    m_toolImage[n]->setPixmap(QPixmap(app::joinPath(app::AppPath, tool.ImageFile)));
    platform::processEvents();
}

void frmToolSetup::ShowAllTools()
{
    for (int i = 0; i < Tools; ++i)
        ShowTool(i);
}

void frmToolSetup::ToolImage_Click(int index)
{
    // After the guard, only the clicked tool is toggled and redrawn.
    if (index < 0 || index >= ToolTable.size())
        return;
    ToggleInstalled(index);
    ShowTool(index);
}

void frmToolSetup::cmdOK_Click()
{
    // Only the tools this user changed: another workstation's changes since
    // the dialog opened stay.
    if (QString error; !SaveInstalledTools(m_asRead, &error)) {
        // The message names the ini path and appends the error text when there is one.
        platform::messageBox(modTranslate::Translate(QStringLiteral("The tool setup could not be saved.")) +
                                 QLatin1Char('\n') + app::ToolsIniPath +
                                 (error.isEmpty() ? QString() : QStringLiteral("\n\n") + error),
                             platform::Buttons::Ok, windowTitle(), platform::Icon::Exclamation);
        // The dialog stays open and keeps its toggles, so the user can retry or cancel.
        return;
    }
    accept();
}

void frmToolSetup::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    mod_Quarn_Resize::ResizeFormControls(this);
}

void frmToolSetup::cmdCancel_Click()
{
    // ToolTable is shared with the list functions, so it is reloaded from the file to drop the
    // unsaved toggles before the dialog closes.
    LoadToolTable();
    reject();
}

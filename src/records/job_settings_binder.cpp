/*
 * Writes the job settings model onto the record editor's widgets and carries a user's list choice
 * back into it. The constructor connects each list's activated signal to choose, which stores a
 * changed position through SetListIndex and then calls afterChoice, or show when afterChoice is
 * unset. show runs the list, visibility, tool picture and help writers in that order. The model's
 * tool picture height follows the height of the shape picture that holds each label, so each
 * drawing sizes the next one.
 */
#include "records/job_settings_binder.h"

#include "base/ole_color.h"
#include "base/translate.h"
#include "base/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalBlocker>

#include <cmath>

namespace records {

// A null slot in the lists gets no connection; the captured index i tells choose which list was
// clicked. Each tool height starts at its shape picture's height, so the first showToolPictures
// has a height to use.
JobSettingsBinder::JobSettingsBinder(jobs::JobSettings &model, const Widgets &widgets, QObject *parent)
    : QObject(parent), m_model(model), m_w(widgets)
{
    for (int i = 0; i < jobs::ComboCount; ++i) {
        if (QComboBox *box = m_w.lists[i])
            connect(box, qOverload<int>(&QComboBox::activated), this, [this, i](int position) { choose(i, position); });
    }
    for (int eye = 0; eye < 2; ++eye) {
        if (QLabel *label = m_w.toolPictures[eye]) {
            label->setScaledContents(true);
            if (QWidget *shape = label->parentWidget())
                m_model.ThisToolImage[eye].height = shape->height();
        }
    }
}

void JobSettingsBinder::choose(int index, int position)
{
    if (index < 0 || index >= jobs::ComboCount)
        return;
    // Choosing the position already held skips SetListIndex and leaves listIndexCalls unchanged,
    // but the redraw below still runs.
    if (position != m_model.ComboFields(index).listIndex) {
        ++m_listIndexCalls;
        m_model.SetListIndex(index, position);
    }
    // When afterChoice is set, show is not called here, so the callback must redraw the widgets
    // itself.
    if (afterChoice)
        afterChoice();
    else
        show();
}

void JobSettingsBinder::show()
{
    showLists();
    showFieldVisibility();
    showToolPictures();
    showHelp();
}

int JobSettingsBinder::listWidthPixels(int twips) const
{
    // The design width is scaled by the resize ratio before conversion: with ratio 1.5, a
    // 1440-twip list converts as 2160 twips.
    return app::twipsToPixelsX(twips * m_ratio);
}

void JobSettingsBinder::showLists()
{
    for (int i = 0; i < jobs::ComboCount; ++i) {
        QComboBox *box = m_w.lists[i];
        if (!box)
            continue;
        const jobs::ComboList &list = m_model.ComboFields(i);
        // Blocking the box's signals keeps the refill and setCurrentIndex below from reaching any
        // slot connected to the box.
        const QSignalBlocker quiet(box);
        // The box is refilled only when its count, any text or any item data differs from the
        // model, so an unchanged list keeps its items.
        bool same = box->count() == list.entries.size();
        for (int e = 0; same && e < list.entries.size(); ++e)
            same = box->itemText(e) == list.entries[e].text && box->itemData(e).toInt() == list.entries[e].itemData;
        if (!same) {
            box->clear();
            for (const jobs::ComboEntry &entry : list.entries)
                box->addItem(entry.text, entry.itemData);
        }
        // A listIndex of -1 leaves no entry chosen, and the box then shows the "Unknown"
        // placeholder set below.
        if (box->currentIndex() != list.listIndex)
            box->setCurrentIndex(list.listIndex);
        // A list with no entry chosen holds a stored value it does not offer.
        if (const QString unknown = modTranslate::Translate(QStringLiteral("Unknown"));
            box->placeholderText() != unknown)
            box->setPlaceholderText(unknown);
        box->setEnabled(list.enabled);
        // A width of 0 or less leaves the box at whatever width it already has.
        if (list.width > 0) {
            const int width = listWidthPixels(list.width);
            if (box->width() != width || box->minimumWidth() != width)
                box->setFixedWidth(width);
        }
        // Base and Button get the same background, and Text and ButtonText the same foreground, so
        // the edit area and the button face both carry the highlight.
        QPalette p = box->palette();
        const QColor back = olecolor::toQColor(list.backColor, p);
        const QColor fore = olecolor::toQColor(list.foreColor, p);
        p.setColor(QPalette::Base, back);
        p.setColor(QPalette::Button, back);
        p.setColor(QPalette::Text, fore);
        p.setColor(QPalette::ButtonText, fore);
        box->setPalette(p);
    }
}

void JobSettingsBinder::showFieldVisibility()
{
    for (int i = 0; i < jobs::TextFieldCount; ++i) {
        if (QWidget *w = m_w.fields[i])
            w->setVisible(m_model.txtFields[i].visible);
    }
}

void JobSettingsBinder::showToolPictures()
{
    for (int eye = 0; eye < 2; ++eye) {
        QLabel *label = m_w.toolPictures[eye];
        if (!label)
            continue;
        jobs::ToolPicture &tool = m_model.ThisToolImage[eye];
        QWidget *shape = label->parentWidget();
        if (!tool.visible) {
            label->hide();
            label->clear();
        } else {
            // The model's fractional sizes are rounded, and a negative size becomes 0.
            const int width = std::max(0, static_cast<int>(std::lround(tool.width)));
            const int height = std::max(0, static_cast<int>(std::lround(tool.height)));
            // Box 0 at the right edge of the right shape, box 1 at the left edge of the left one.
            const int x = eye == 0 && shape ? shape->width() - width : 0;
            label->setGeometry(x, 0, width, height);
            // An empty path gives a null pixmap, and so does a file that cannot be loaded. Either
            // way the label is cleared but still shown at its size.
            const QPixmap picture = tool.picture.isEmpty() ? QPixmap() : QPixmap(tool.picture);
            if (picture.isNull())
                label->clear();
            else
                label->setPixmap(picture);
            label->show();
            // Raising the label keeps it above the other children of the shape picture.
            label->raise();
        }
        // The next picture is sized to the shape picture as it stands now.
        if (shape)
            tool.height = shape->height();
    }
}

void JobSettingsBinder::showHelp()
{
    if (m_w.help && m_w.help->text() != m_model.Helptxt)
        m_w.help->setText(m_model.Helptxt);
}

} // namespace records

#pragma once
// Shows the job settings of the record editor on its widgets: the lists
// (entries, item data, chosen position or none, enabled state, width,
// highlight), the visibility of the text boxes, the two tool pictures and the
// help line. The model owns all of it; the binder writes it to the widgets
// with their signals blocked, so a refill or a chosen position set by code
// never reads as a click. Only a user's choice (a list's `activated`) goes
// back, through jobs::JobSettings::SetListIndex.

#include "jobs/job_settings.h"

#include <QObject>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace records {

class JobSettingsBinder : public QObject
{
public:
    struct Widgets {
        std::array<QComboBox *, jobs::ComboCount> lists{};
        // Text boxes whose visibility follows the model; null: left alone.
        std::array<QWidget *, jobs::TextFieldCount> fields{};
        // ThisToolImage 0 and 1, children of the right and left shape pictures.
        std::array<QLabel *, 2> toolPictures{};
        QLineEdit *help = nullptr;
    };

    JobSettingsBinder(jobs::JobSettings &model, const Widgets &widgets, QObject *parent = nullptr);

    // Runs after a user's choice went into the model (the window shows the
    // rest of its state).
    std::function<void()> afterChoice;

    // A user's choice in a list: into the model when it changes the chosen
    // position. Also used by the window's arrow keys.
    void choose(int index, int position);

    // Writes the model's state into the widgets.
    void show();
    void showLists();
    void showFieldVisibility();
    void showToolPictures();
    void showHelp();

    // The size ratio the window's resize applied to its design (1: none).
    void setScaleRatio(double ratio) { m_ratio = ratio; }
    int listWidthPixels(int twips) const;

    // How many times a user's choice went into SetListIndex.
    int listIndexCalls() const { return m_listIndexCalls; }

private:
    jobs::JobSettings &m_model;
    Widgets m_w;
    double m_ratio = 1;
    int m_listIndexCalls = 0;
};

} // namespace records

#pragma once
// The frame list report in a print preview, from which the user prints it.

#include "inventory/frame_list_report.h"

class QWidget;

namespace FrameListPreview
{

// Shows the report of the listed rows, in list order, modally, titled with the
// translated "Frame Shape Report". No rows: nothing is shown; returns whether
// the preview was shown.
bool ShowReport(const std::vector<FrameListRow> &rows, QWidget *owner);

} // namespace FrameListPreview

#include "editor/view/selection_queries.h"

#include <algorithm>

bool AreTracePointsInRange(const ShapeEditorState &state)
{
    return std::find(state.TracePointSelected.begin(), state.TracePointSelected.end(), true) !=
           state.TracePointSelected.end();
}

bool AreShelfPointsInRange(const ShapeEditorState &state)
{
    return std::find(state.ShelfPointSelected.begin(), state.ShelfPointSelected.end(), true) !=
           state.ShelfPointSelected.end();
}

bool ArePointsInRange(const ShapeEditorState &state)
{
    return AreTracePointsInRange(state) || AreShelfPointsInRange(state);
}

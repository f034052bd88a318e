#pragma once
// Edge-finish segment lists written as tables: (type, start, end) per entry.

#include "editor/core/shape_editor_state.h"

#include <QString>

#include <tuple>
#include <vector>

namespace testsupport
{

using Seg = std::tuple<QString, double, double>; // type, start, end

// Entries 1 to n, all live ("R").
inline SegmentList MakeSegments(const std::vector<Seg> &segments)
{
    SegmentList list = EmptySegmentList();
    for (const auto &[type, start, end] : segments)
        list.append(EdgeFinishSegment{QStringLiteral("R"), type, start, end});
    return list;
}

inline std::vector<Seg> SegmentTuples(const SegmentList &list)
{
    std::vector<Seg> out;
    for (qsizetype i = 1; i < list.size(); ++i)
        out.emplace_back(list[i].EdgeType, list[i].StartAngle, list[i].EndAngle);
    return out;
}

} // namespace testsupport

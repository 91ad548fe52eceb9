#pragma once

// The two steps of building a browse plan that its condition half
// (BrowseQueryPlan.cpp) defines and its shape half (BrowseQueryPlanShapes.cpp)
// calls; not for other callers.

#include "library/database/BrowseQueryPlan.h"

namespace browse_plan_detail
{
juce::String buildWhere (BrowseQueryPlan& plan, const BrowseQuery& query);
void setConditionFlags (BrowseQueryPlan& plan, const BrowseQuery& query);
} // namespace browse_plan_detail

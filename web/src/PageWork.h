#pragma once

#include <string>
#include <string_view>

#include "mosaiku/form/WorkOrder.h"

namespace mosaiku::web {

// An order as the worker takes it, and the worker's outcome back.
std::string OrderBytes(const form::WorkOrder& order);
form::WorkOutcome OutcomeFromBytes(std::string_view bytes);

// The name of the chosen file a load order reads (the page hands the worker
// that file), or empty when it reads none.
std::string OrderFileName(const form::WorkOrder& order);

}  // namespace mosaiku::web

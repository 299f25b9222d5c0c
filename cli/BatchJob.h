#pragma once

#include "cli/RenderRequest.h"

#include <ostream>

// Many inputs with the same settings into one folder, each under its own name and format, over
// several workers with a processor each: the single render's pipeline once per file. A bad file is
// reported and skipped; the others go on.
namespace BatchJob
{
int run (const RenderRequest& request, std::ostream& out, std::ostream& errors);
} // namespace BatchJob

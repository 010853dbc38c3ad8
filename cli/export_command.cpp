#include "cli/commands.h"

namespace torvane::cli {

int runExport(const QStringList&) { return usageError(QStringLiteral("'export' is not available yet")); }

}  // namespace torvane::cli

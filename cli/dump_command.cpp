#include "cli/commands.h"

namespace torvane::cli {

int runDump(const QStringList&) { return usageError(QStringLiteral("'dump' is not available yet")); }

}  // namespace torvane::cli

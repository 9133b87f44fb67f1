/*
 * Logs only whether the handle is null and keeps nothing.
 */
#include "Data/UsageReport.h"

#include "engine/core/Log.h"

void usageReportAttach(void* hostVm) {
    eng::log("usage report: host handle %s", hostVm ? "attached" : "absent");
}

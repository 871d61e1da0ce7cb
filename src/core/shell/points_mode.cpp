/*
 * Builds a PointsMode from the two [Points] keys, each missing key reading as off.
 */
#include "core/shell/points_mode.h"

#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"

PointsMode PointsMode::read(const Sysconfig& config)
{
    PointsMode mode;
    mode.start = config.readBool(SysconfigKeys::Points::Start, false);
    mode.recordMode = config.readBool(SysconfigKeys::Points::RecordMode, false);
    return mode;
}

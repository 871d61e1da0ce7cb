/*
 * Builds the context from a moved-in installation and a shared clock; every other member starts at
 * its default.
 */
#include "core/shell/app_context.h"

AppContext::AppContext(Installation installation, std::shared_ptr<Clock> clock)
    : m_installation(std::move(installation)), m_clock(std::move(clock))
{
}

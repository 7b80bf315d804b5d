/*
 * Turns window reports into signals, updating any flag first so that slots read the new state.
 */
#include "core/app/app_lifecycle.h"

namespace velu {

void AppLifecycle::notifyFirstFrame()
{
    if (m_firstFrame)
        return;
    m_firstFrame = true;
    Q_EMIT firstFrame();
}

void AppLifecycle::notifyResumed()
{
    Q_EMIT resumed();
}

void AppLifecycle::notifyHidden()
{
    if (!m_visible)
        return;
    m_visible = false;
    Q_EMIT hidden();
}

void AppLifecycle::notifyShown()
{
    // The flag starts true, so a show without an earlier hide emits nothing.
    if (m_visible)
        return;
    m_visible = true;
    Q_EMIT shown();
}

}  // namespace velu

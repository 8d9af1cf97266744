#include "KorvaleLabel.h"
#include "core/KorvaleObjects.h"
#include "patch/CabinetMgr.h"

KorvaleLabel::KorvaleLabel (KorvaleObjects* objects) : KorvaleComponent (objects, this) {}

void KorvaleLabel::SetZeText (juce::String text, bool silent)
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();

    if (manager != nullptr && manager->isThisTheMessageThread())
    {
        setText (text, silent ? juce::dontSendNotification : juce::sendNotificationSync);
        return;
    }

    if (korvaleObjects != nullptr && korvaleObjects->cabinetMgr != nullptr)
        korvaleObjects->cabinetMgr->GetUpdateQueue().AddThreadSafeAction (new TSSetLabelText (this, text));
}

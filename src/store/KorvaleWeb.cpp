#include "KorvaleWeb.h"
#include "prefs/ServiceSettings.h"
#include "prefs/SystemFacts.h"

KorvaleWeb* KorvaleWeb::mInstance = nullptr;

namespace
{
std::mutex& InstanceLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

KorvaleWeb::KorvaleWeb()
    : storeBaseAddress (ServiceSettings::Get (ServiceSettings::storeBaseAddressKey)),
      stagingBaseAddress (ServiceSettings::Get (ServiceSettings::stagingBaseAddressKey))
{
}

KorvaleWeb::~KorvaleWeb() = default;

KorvaleWeb* KorvaleWeb::GetInstance()
{
    std::lock_guard<std::mutex> hold (InstanceLock());

    if (mInstance == nullptr)
        mInstance = new KorvaleWeb();

    return mInstance;
}

void KorvaleWeb::DeleteInstance()
{
    std::lock_guard<std::mutex> hold (InstanceLock());
    delete mInstance;
    mInstance = nullptr;
}

juce::String KorvaleWeb::CleanComputerName (const juce::String& actualName)
{
    auto name = actualName;

    if (name.length() >= 5 && name.getLastCharacters (3).matchesWildcard ("(?)", false))
        name = name.dropLastCharacters (3);

    return name.trim();
}

juce::String KorvaleWeb::GetCleanComputerName()
{
    return CleanComputerName (SystemFacts::GetActualComputerName());
}

void KorvaleWeb::SetKorvWebVars (TKorvWebVars vars)
{
    const juce::ScopedLock hold (loginLock);
    login = std::move (vars);
}

KorvaleWeb::TKorvWebVars KorvaleWeb::GetKorvWebVars() const
{
    const juce::ScopedLock hold (loginLock);
    return login;
}

juce::String KorvaleWeb::GetBaseAddress() const
{
    return bUseTestServer ? stagingBaseAddress : storeBaseAddress;
}

juce::String KorvaleWeb::GetUserName() const
{
    const juce::ScopedLock hold (loginLock);
    return userName;
}

void KorvaleWeb::SetUserName (const juce::String& name)
{
    const juce::ScopedLock hold (loginLock);
    userName = name;
}

void KorvaleWeb::SetDownloadSlot (int slot, TDownloadSlot state)
{
    const juce::ScopedLock hold (downloadLock);

    if (juce::isPositiveAndBelow (slot, numDownloadSlots))
        downloadSlots[slot] = std::move (state);
}

bool KorvaleWeb::IsCurrentlyDownloading (const juce::String& productID) const
{
    const juce::ScopedLock hold (downloadLock);

    for (auto& slot : downloadSlots)
        if (slot.state != 0 && slot.id == productID)
            return true;

    return false;
}

int KorvaleWeb::PercentDownloaded (const juce::String& productID) const
{
    const juce::ScopedLock hold (downloadLock);

    for (auto& slot : downloadSlots)
        if (slot.id == productID)
            return slot.percent;

    return 100;
}

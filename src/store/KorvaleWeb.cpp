#include "KorvaleWeb.h"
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

KorvaleWeb::KorvaleWeb() = default;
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

#pragma once

#include "Catalog.h"

#include <juce_events/juce_events.h>

/** The client of the store's web service; process-wide, created on first use. It owns the catalog. */
class KorvaleWeb : public juce::ActionBroadcaster
{
public:
    KorvaleWeb();
    ~KorvaleWeb() override;

    /** The process-wide client, created on first use. */
    static KorvaleWeb* GetInstance();

    /** Deletes the process-wide client (at shut-down and between tests). */
    static void DeleteInstance();

    static KorvaleWeb* mInstance;

    Catalog& GetCatalog() { return catalog; }

    /** The computer's name as the store knows it: the system's display name without a
        copy suffix such as " (2)", trimmed. */
    static juce::String GetCleanComputerName();

    /** The cleaning rule of GetCleanComputerName, applied to a given name. */
    static juce::String CleanComputerName (const juce::String& actualName);

private:
    Catalog catalog;
};

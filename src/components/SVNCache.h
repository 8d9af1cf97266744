#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The process-wide cache of parsed SVG drawings, keyed by the address of the SVG data and
    counted by use, so that every control showing the same picture shares one drawable.
    Message thread only.
*/
class SVNCache
{
public:
    struct SVNCacheData
    {
        juce::DrawableComposite* drawable = nullptr; // owned by the cache
        const void* data = nullptr;
        int size = 0;
        int useCount = 0;
    };

    /** Deletes every cached drawable whatever its use count and clears svnc. */
    ~SVNCache();

    /** The shared drawable of the data (parsed on first use, one more use taken), or null when
        the data are not an SVG drawing. The data must stay in place while the entry lives. */
    static juce::DrawableComposite* getFromMemory (const void* data, int size);

    /** Takes one more use of a cached drawable; null when it is not cached. */
    static juce::DrawableComposite* IncrementUse (juce::DrawableComposite* drawable);

    /** Gives back one use; the last use deletes the drawable. Unknown drawables are left alone. */
    static void remove (juce::DrawableComposite* drawable);

    static SVNCache* svnc;

    juce::Array<SVNCacheData> entries;

private:
    static SVNCache& GetCache();
};

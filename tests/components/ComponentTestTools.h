#pragma once

#include "components/ResourceManager.h"
#include "support/TestHome.h"

#include <juce_graphics/juce_graphics.h>

/** A fresh home and, afterwards, no resource manager or drawable cache left over. */
class ResourceTest : public KorvaleTest
{
protected:
    void TearDown() override;

    ResourceManager& Resources() { return *ResourceManager::GetInstance(); }

    /** The use count of a loaded resource (1 = only the manager holds it); 0 when not loaded. */
    int UseCount (const juce::Uuid& id);

    /** Writes a file under the test's home (folders made as needed). */
    juce::File Write (const juce::String& relativePath, const juce::MemoryBlock& bytes);
    juce::File Write (const juce::String& relativePath, const juce::String& text);
};

/** Encoded PNG data of a filled w x h picture. */
juce::MemoryBlock PngOf (juce::Colour colour, int w, int h);

/** An SVG document of a filled w x h rectangle. */
juce::String SvgOf (const juce::String& fill, int w, int h);

/** Captures what is written to standard error while it exists. */
class StandardErrorCapture
{
public:
    StandardErrorCapture();
    ~StandardErrorCapture();

    /** Stops capturing and returns what was written. */
    juce::String Take();

private:
    int savedDescriptor = -1;
    juce::File file;
};

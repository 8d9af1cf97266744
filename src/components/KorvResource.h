#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ValueTreeWriter;

/** What the bytes of a resource are. */
enum KRezType
{
    KRezNone = 0,
    KRezImage = 1,
    KRezData = 2,
    KRezSkin = 4,
    KRezAudio = 5
};

/**
    A block of bytes known by its id: an image, a stored skin, a sound or any other data.
    Its reference count is its use count; the resource manager's array holds one reference.
*/
class KorvResource : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<KorvResource>;

    /** An id from its text: the hexadecimal digits give the bytes (anything else is skipped),
        padded with zero bytes to 16. */
    static juce::Uuid IdFromText (const juce::String& text);

    /** Writes the resource as a record: "id" (hexadecimal text), "type" (int) and "data" (binary). */
    void Save (juce::ValueTree& node) const;

    /** Writes the record Save makes, as a tree of recordType, with the bytes written where they are. */
    void Write (ValueTreeWriter& writer, const juce::Identifier& recordType) const;

    juce::Uuid id = juce::Uuid::null();
    int type = KRezNone;
    juce::MemoryBlock data;

    /** The file the bytes were read from; empty for resources from memory or records. */
    juce::String filePath;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (KorvResource)
};

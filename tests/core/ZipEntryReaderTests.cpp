#include "core/ZipEntryReader.h"
#include "support/CraftedFiles.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock ZipOf (const juce::MemoryBlock& contents, int compressionLevel)
{
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (contents, true), compressionLevel, "entry",
                      juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

/** A stream over bytes that counts how many of them were read. */
class CountingStream : public juce::MemoryInputStream
{
public:
    CountingStream (const juce::MemoryBlock& bytes, juce::int64& numRead)
        : juce::MemoryInputStream (bytes, false), numRead (numRead)
    {
    }

    int read (void* destination, int howMany) override
    {
        auto n = juce::MemoryInputStream::read (destination, howMany);
        numRead += juce::jmax (0, n);
        return n;
    }

private:
    juce::int64& numRead;
};

/** Reads the zip's only entry; numPulled counts the zip's bytes read on the way. */
bool ReadEntry (const juce::MemoryBlock& zipBytes, size_t maxBytes, juce::MemoryBlock& contents, juce::int64& numPulled)
{
    juce::ZipFile zip (new CountingStream (zipBytes, numPulled), true);
    numPulled = 0;
    return zip.getNumEntries() == 1 && ReadZipEntry (zip, 0, maxBytes, contents);
}

bool ReadEntry (const juce::MemoryBlock& zipBytes, size_t maxBytes, juce::MemoryBlock& contents)
{
    juce::int64 numPulled = 0;
    return ReadEntry (zipBytes, maxBytes, contents, numPulled);
}
} // namespace

TEST (ZipEntryReader, ReadsAnEntryWithinItsBoundAndRefusesOneBeyond)
{
    juce::MemoryBlock original (300000);

    for (size_t i = 0; i < original.getSize(); ++i)
        original[i] = (char) (i * 7 % 251);

    for (auto level : { 0, 9 })
    {
        auto zipBytes = ZipOf (original, level);
        juce::MemoryBlock contents ("old", 3);
        EXPECT_TRUE (ReadEntry (zipBytes, original.getSize(), contents)) << level;
        EXPECT_EQ (contents, original) << level;

        EXPECT_FALSE (ReadEntry (zipBytes, original.getSize() - 1, contents)) << level;
        EXPECT_TRUE (contents.isEmpty()) << level;
    }
}

TEST (ZipEntryReader, ABombCostsNoMoreThanItsClaim)
{
    juce::MemoryBlock contents;
    juce::int64 numPulled = 0;

    // A gigabyte declared as what it is: refused before anything inflates.
    EXPECT_FALSE (ReadEntry (CraftedFiles::ZipBomb ("bomb", 1024, 1u << 30), (size_t) 256 << 20, contents, numPulled));
    EXPECT_EQ (numPulled, 0);

    // Declared as a kilobyte: refused once more than that has inflated, long before the megabyte
    // of deflated data that makes the gigabyte is read.
    EXPECT_FALSE (ReadEntry (CraftedFiles::ZipBomb ("bomb", 1024, 1024), (size_t) 256 << 20, contents, numPulled));
    EXPECT_TRUE (contents.isEmpty());
    EXPECT_LT (numPulled, 128 * 1024);

    // Declared truthfully within the bound: read whole.
    EXPECT_TRUE (ReadEntry (CraftedFiles::ZipBomb ("bomb", 2, 2u << 20), (size_t) 2 << 20, contents));
    EXPECT_EQ (contents.getSize(), (size_t) 2 << 20);

    // Inflating to less than declared: damaged.
    EXPECT_FALSE (ReadEntry (CraftedFiles::ZipBomb ("bomb", 1, 2u << 20), (size_t) 2 << 20, contents));
}

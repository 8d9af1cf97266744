#include "ZipEntryReader.h"

bool ReadZipEntry (juce::ZipFile& zip, int index, size_t maxBytes, juce::MemoryBlock& contents)
{
    contents.reset();
    auto* entry = zip.getEntry (index);

    if (entry == nullptr || entry->uncompressedSize < 0 || (juce::uint64) entry->uncompressedSize > maxBytes)
        return false;

    std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));

    if (stream == nullptr)
        return false;

    // Reading stops once more has inflated than the entry declares: that is damage already,
    // and what a crafted entry costs stays within its own (bounded) claim.
    auto declared = (size_t) entry->uncompressedSize;
    constexpr int chunkSize = 65536;
    juce::HeapBlock<char> chunk (chunkSize);
    size_t total = 0;

    {
        // Memory grows with what really inflates, never with what the entry claims.
        juce::MemoryOutputStream out (contents, false);

        for (;;)
        {
            auto numRead = stream->read (chunk.get(), chunkSize);

            if (numRead <= 0)
                break;

            total += (size_t) numRead;

            if (total > declared)
                break;

            out.write (chunk.get(), (size_t) numRead);
        }
    }

    if (total != declared)
    {
        contents.reset();
        return false;
    }

    return true;
}

/*
 * Writes value-tree streams and a zip file field by field in memory, so that a test can choose
 * counts, depths and sizes that need not match the contents. Trees come from one node writer,
 * called once per nesting level. The zip repeats one compressed megabyte, then wraps it in headers
 * whose sizes and offsets are taken from what has been written so far.
 */
#include "CraftedFiles.h"

#include <zlib.h>

namespace
{
// Children follow straight after the child count with no end mark, so the count alone tells a
// reader how many nodes to take next.
void WriteNode (juce::MemoryOutputStream& out, const char* type, int numChildren)
{
    out.write (type, std::strlen (type) + 1);
    out.writeCompressedInt (0);
    out.writeCompressedInt (numChildren);
}

/** One megabyte of zeros as raw deflate blocks that end on a byte boundary and leave no
    block final, so that copies can follow each other: each copy's matches reach back only
    into zeros. */
juce::MemoryBlock DeflatedZeroMegabyte()
{
    std::vector<Bytef> zeros ((size_t) 1 << 20, 0);
    std::vector<Bytef> packed (zeros.size());
    z_stream z{};
    deflateInit2 (&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    z.next_in = zeros.data();
    z.avail_in = (uInt) zeros.size();
    z.next_out = packed.data();
    z.avail_out = (uInt) packed.size();
    // Z_FINISH would mark a final block here, and inflation would stop after the first copy.
    deflate (&z, Z_SYNC_FLUSH);
    juce::MemoryBlock block (packed.data(), packed.size() - z.avail_out);
    deflateEnd (&z);
    return block;
}
} // namespace

juce::MemoryBlock CraftedFiles::TreeClaimingChildren (const char* type, juce::uint32 numChildren)
{
    juce::MemoryOutputStream out;
    // A count above the int range turns negative: 0xffffffff is written as -1.
    WriteNode (out, type, (int) numChildren);
    return out.getMemoryBlock();
}

juce::MemoryBlock CraftedFiles::DeepTree (const char* type, int depth)
{
    juce::MemoryOutputStream out;

    // Depth 3 writes the child counts 1, 1, 0; depth 0 writes nothing and gives an empty block.
    for (int i = 0; i < depth; ++i)
        WriteNode (out, type, i + 1 < depth ? 1 : 0);

    return out.getMemoryBlock();
}

juce::MemoryBlock CraftedFiles::ZipBomb (const juce::String& entryName, int inflatedMegabytes,
                                         juce::uint32 declaredSize)
{
    auto megabyte = DeflatedZeroMegabyte();
    juce::MemoryOutputStream data;

    for (int i = 0; i < inflatedMegabytes; ++i)
        data << megabyte;

    // The final block: empty, fixed codes.
    data.writeByte (0x03);
    data.writeByte (0x00);

    std::vector<Bytef> zeros ((size_t) 1 << 20, 0);
    auto megabyteCrc = crc32 (0, zeros.data(), (uInt) zeros.size());
    uLong crc = 0;

    // Combining gives the checksum of all the zeros without running through them again. It covers
    // what really inflates, whatever declaredSize says.
    for (int i = 0; i < inflatedMegabytes; ++i)
        crc = crc32_combine (crc, megabyteCrc, (z_off_t) zeros.size());

    auto name = entryName.toStdString();
    auto compressedSize = (juce::uint32) data.getDataSize();

    // Both headers hold these fields in this order. The name length counts UTF-8 bytes, not
    // characters.
    auto writeSizes = [&] (juce::MemoryOutputStream& out)
    {
        out.writeInt ((int) crc);
        out.writeInt ((int) compressedSize);
        out.writeInt ((int) declaredSize);
        out.writeShort ((short) name.size());
        out.writeShort (0); // extra field
    };

    juce::MemoryOutputStream zip;
    zip.writeInt (0x04034b50);
    zip.writeShort (20);
    zip.writeShort (0);
    zip.writeShort (8); // deflated
    zip.writeShort (0);
    zip.writeShort (0x21);
    writeSizes (zip);
    zip.write (name.data(), name.size());
    zip << data.getMemoryBlock();

    auto directoryStart = (int) zip.getDataSize();
    zip.writeInt (0x02014b50);
    zip.writeShort (20);
    zip.writeShort (20);
    zip.writeShort (0);
    zip.writeShort (8);
    zip.writeShort (0);
    zip.writeShort (0x21);
    writeSizes (zip);
    zip.writeShort (0); // comment
    zip.writeShort (0); // disk
    zip.writeShort (0); // internal attributes
    zip.writeInt (0);   // external attributes
    zip.writeInt (0);   // offset of the local header
    zip.write (name.data(), name.size());

    // Taken before the end record is written, so it covers the directory alone: 46 fixed bytes
    // plus the name, 51 for a five-byte name.
    auto directorySize = (int) zip.getDataSize() - directoryStart;
    zip.writeInt (0x06054b50);
    zip.writeShort (0);
    zip.writeShort (0);
    zip.writeShort (1);
    zip.writeShort (1);
    zip.writeInt (directorySize);
    zip.writeInt (directoryStart);
    zip.writeShort (0);
    return zip.getMemoryBlock();
}

#include "core/ValueTreeWriter.h"

#include <gtest/gtest.h>

// A tree written piece by piece reads back and writes again byte for byte as the framework's own
// writing of the same tree: binary values of sizes whose length needs more than one byte, text
// given in pieces, nested children.
TEST (ValueTreeWriter, PiecesMakeTheBytesOfTheFrameworksTree)
{
    juce::MemoryBlock big (70000);
    big.fillWith (0x5a);
    const juce::String text = juce::String::fromUTF8 ("first line \xc3\xa9\nsecond \xe2\x82\xac");

    for (auto size : { (size_t) 0, (size_t) 3, (size_t) 300, big.getSize() })
    {
        SCOPED_TRACE ((int) size);
        const juce::MemoryBlock bytes (big.getData(), size);

        juce::ValueTree expected ("outer");
        expected.setProperty ("n", 7, nullptr);
        juce::ValueTree inner ("inner");
        inner.setProperty ("data", bytes, nullptr);
        inner.setProperty ("text", text, nullptr);
        expected.appendChild (inner, nullptr);
        expected.appendChild (juce::ValueTree ("last"), nullptr);

        juce::MemoryOutputStream framework, ours;
        expected.writeToStream (framework);

        ValueTreeWriter writer (ours);
        writer.BeginTree ("outer", 1);
        writer.Property ("n", 7);
        writer.Children (2);
        writer.BeginTree ("inner", 2);
        writer.BinaryProperty ("data", bytes.getData(), bytes.getSize());
        writer.BeginText ("text", text.getNumBytesAsUTF8());
        const auto split = text.indexOfChar ('\n');
        ours << text.substring (0, split) << text.substring (split);
        writer.EndText();
        writer.Children (0);
        writer.Tree (juce::ValueTree ("last"));

        EXPECT_EQ (ours.getMemoryBlock(), framework.getMemoryBlock());

        // A tree of nodes, with every kind of value, walked by the writer itself.
        inner.setProperty ("empty", juce::String(), nullptr);
        inner.setProperty ("real", 0.25, nullptr);
        inner.setProperty ("flag", true, nullptr);
        inner.setProperty ("wide", (juce::int64) 1 << 40, nullptr);
        juce::MemoryOutputStream frameworkWhole, oursWhole;
        expected.writeToStream (frameworkWhole);
        ValueTreeWriter (oursWhole).Tree (expected);
        EXPECT_EQ (oursWhole.getMemoryBlock(), frameworkWhole.getMemoryBlock());
    }
}

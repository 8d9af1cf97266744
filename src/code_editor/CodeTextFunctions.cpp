/*
 * Pure functions on a line or word of text, keeping no state between calls. They turn a character
 * index into a display column, test a name against Java's identifier rules and measure
 * indentation.
 */
#include "CodeTextFunctions.h"

#include "JavaTokenizerFunctions.h"

namespace CodeTextFunctions
{
int IndexToColumn (int index, const juce::String& line, int tabSize)
{
    auto length = line.length();

    // This also keeps the walk below from stepping past the end of the line.
    if (index >= length)
    {
        int tabs = 0;

        for (auto t = line.getCharPointer(); !t.isEmpty();)
            if (t.getAndAdvance() == '\t')
                ++tabs;

        return index + tabs * (tabSize - 1);
    }

    if (index < 1)
        return 0;

    int column = 0;
    auto t = line.getCharPointer();

    for (int i = 0; i < index; ++i)
    {
        // A tab moves to the next multiple of tabSize: at column 5 with tabSize 4 it gives 4 + 1 *
        // 4 = 8. A tabSize of 0 would otherwise divide by zero.
        if (t.getAndAdvance() == '\t')
            column = tabSize > 0 ? tabSize + (column / tabSize) * tabSize : 0;
        else
            ++column;
    }

    return column;
}

bool IsValidJavaVariableName (const juce::String& text)
{
    if (text.isEmpty())
        return false;

    auto isAsciiLetter = [] (juce::juce_wchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto t = text.getCharPointer();
    auto first = t.getAndAdvance();

    if (!(isAsciiLetter (first) || first == '_' || first == '$'))
        return false;

    while (!t.isEmpty())
    {
        auto c = t.getAndAdvance();

        if (!(isAsciiLetter (c) || (c >= '0' && c <= '9') || c == '_' || c == '$'))
            return false;
    }

    return !JavaTokenizerFunctions::isReservedKeyword (text.toUTF8(), text.length());
}

int CountLeadingWhitespace (const juce::String& text)
{
    int count = 0;

    for (auto t = text.getCharPointer(); !t.isEmpty() && t.isWhitespace(); ++t)
        ++count;

    return count;
}
} // namespace CodeTextFunctions

/*
 * Decides whether XML text may be handed to the framework's parser, by walking it first without
 * building anything. One cursor moves forward through zero-terminated UTF-32 text: CheckDocument
 * passes the prologue, then CheckElement and CheckChildren call each other for as deep as the
 * elements nest. A single false from any step ends the walk with a refusal. Nesting depth is
 * passed down as an argument, while the cost of long attribute and child lists adds up in one
 * total for the whole document. Parse runs this walk before the real parser, and ParseFile adds a
 * size-limited file read in front of that.
 */
#include "XmlTextCheck.h"

#include "BoundedText.h"

namespace
{
using Char = juce::juce_wchar;

/** The characters the framework's parser allows in tag and attribute names. */
bool IsNameCharacter (Char c)
{
    if (c < 160)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ':' || c == '.';

    return juce::CharacterFunctions::isLetterOrDigit (c);
}

/** Walks the text the way XmlDocument::parse does (skipNextWhiteSpace, readNextElement,
    readChildElements, readQuotedString, readEntity), refusing wherever that parser would report
    an error, stop short or go beyond the bounds; so that the nesting counted here is the
    nesting that parser recurses into. */
class XmlWalker
{
public:
    // The text is borrowed: it must outlive the walker and end in a zero, which is what stops
    // every scan.
    explicit XmlWalker (const Char* text) : p (text) {}

    bool CheckDocument()
    {
        if (*p == 0 || ! SkipWhitespace())
            return false;

        if (StartsWith (p, "<?xml"))
        {
            if (! SkipPast ("?>") || ! SkipWhitespace())
                return false;
        }

        // A document type may define entities, which the framework expands recursively and
        // loads from files.
        if (StartsWith (p, "<!DOCTYPE"))
            return false;

        // The walk ends with the root element; whatever follows it is not examined.
        return CheckElement (0);
    }

private:
    static bool StartsWith (const Char* text, const char* ascii)
    {
        // The text's terminating zero differs from every character of the ASCII text, so a
        // comparison near the end stops there and does not read beyond it.
        for (; *ascii != 0; ++ascii, ++text)
            if (*text != (Char) (juce::uint8) *ascii)
                return false;

        return true;
    }

    // Only the text is lowered, so the ASCII argument must already be lower case.
    static bool StartsWithIgnoringCase (const Char* text, const char* ascii)
    {
        for (; *ascii != 0; ++ascii, ++text)
            if (juce::CharacterFunctions::toLowerCase (*text) != (Char) (juce::uint8) *ascii)
                return false;

        return true;
    }

    static bool IsWhitespace (Char c) { return c == ' ' || (c >= 9 && c <= 13); }

    /** Moves past the next occurrence of the ASCII text; false when there is none. */
    bool SkipPast (const char* ascii)
    {
        for (; *p != 0; ++p)
        {
            if (StartsWith (p, ascii))
            {
                p += std::strlen (ascii);
                return true;
            }
        }

        return false;
    }

    /** Whitespace, comments and processing instructions; false when the text ends. */
    bool SkipWhitespace()
    {
        for (;;)
        {
            while (IsWhitespace (*p))
                ++p;

            if (*p == 0)
                return false;

            if (StartsWith (p, "<!--"))
            {
                // Stepping over the opening mark first keeps its dashes from also counting as the
                // closing ones: "<!-->" is still an open comment.
                p += 4;

                if (! SkipPast ("-->"))
                    return false;

                continue;
            }

            if (StartsWith (p, "<?"))
            {
                p += 2;

                if (! SkipPast ("?>"))
                    return false;

                continue;
            }

            return true;
        }
    }

    const Char* EndOfName (const Char* from) const
    {
        while (IsNameCharacter (*from))
            ++from;

        return from;
    }

    /** One more node in a list that the framework searches before each addition. */
    bool AddToList (juce::int64& numInList)
    {
        // The new node costs as many comparisons as the list already holds, so four attributes
        // cost 0 + 1 + 2 + 3 = 6. The count belongs to one list, the sum to the document.
        listComparisons += numInList++;
        return listComparisons <= XmlTextCheck::maxListComparisons;
    }

    /** A character reference: the five predefined names, or a code point in decimal or hex. */
    bool SkipReference()
    {
        ++p;

        for (auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            // The semicolon is part of each name, so "&ampx" matches none of them and is refused
            // below for lacking a '#'.
            if (StartsWithIgnoringCase (p, name))
            {
                p += std::strlen (name);
                return true;
            }
        }

        if (*p != '#')
            return false;

        ++p;
        auto hex = *p == 'x' || *p == 'X';

        if (hex)
            ++p;

        juce::uint32 value = 0;
        int numDigits = 0;

        for (; *p != ';'; ++p)
        {
            auto digit =
                hex ? juce::CharacterFunctions::getHexDigitValue (*p) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);

            // The text's terminating zero is no digit either, so an unfinished reference ends
            // here. Seven digits fit in 32 bits even in hex; leading zeros count towards the
            // seven.
            if (digit < 0 || ++numDigits > 7)
                return false;

            value = value * (hex ? 16u : 10u) + (juce::uint32) digit;
        }

        ++p;
        // Refuses "&#;", code point zero, surrogates and anything past the last Unicode code
        // point. "&#x41;" passes with 4 * 16 + 1 = 65.
        return numDigits > 0 && value > 0 && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
    }

    bool SkipQuotedText()
    {
        // Only the same kind of quote closes the value; the other kind is ordinary text inside it.
        auto quote = *p++;

        for (;;)
        {
            if (*p == 0)
                return false;

            if (*p == quote)
            {
                ++p;
                return true;
            }

            if (*p == '&')
            {
                if (! SkipReference())
                    return false;
            }
            else
            {
                ++p;
            }
        }
    }

    bool CheckElement (int depth)
    {
        if (! SkipWhitespace() || *p != '<')
            return false;

        ++p;
        auto end = EndOfName (p);

        if (end == p)
        {
            // A blank or comment may stand between '<' and the name, so the name is tried a second
            // time after it.
            if (! SkipWhitespace())
                return false;

            end = EndOfName (p);

            if (end == p)
                return false;
        }

        p = end;
        juce::int64 numAttributes = 0;

        for (;;)
        {
            if (! SkipWhitespace())
                return false;

            if (*p == '/' && p[1] == '>')
            {
                p += 2;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                // Only an element with an opening and a closing tag goes a level deeper; one
                // closed by "/>" has already returned. The root's children are at depth 1.
                return CheckChildren (depth + 1);
            }

            if (! IsNameCharacter (*p))
                return false;

            p = EndOfName (p);

            if (! SkipWhitespace() || *p != '=')
                return false;

            ++p;

            // The attribute is counted once its value has passed. No blank is demanded before the
            // next one, so a="1"b="2" is accepted.
            if (! SkipWhitespace() || (*p != '"' && *p != '\'') || ! SkipQuotedText() || ! AddToList (numAttributes))
                return false;
        }
    }

    bool CheckChildren (int depth)
    {
        // Tested before any child is read, which bounds the recursion between this method and
        // CheckElement.
        if (depth > XmlTextCheck::maxDepth)
            return false;

        juce::int64 numChildren = 0;

        for (;;)
        {
            auto beforeWhitespace = p;

            if (! SkipWhitespace())
                return false;

            if (*p == '<')
            {
                if (p[1] == '/')
                {
                    // The framework does not compare the closing tag's name.
                    return SkipPast (">");
                }

                if (StartsWith (p, "<![CDATA["))
                {
                    p += 9;

                    if (! SkipPast ("]]>"))
                        return false;
                }
                else if (! CheckElement (depth))
                {
                    return false;
                }
            }
            else
            {
                // Blanks and comments before text belong to the text run, so it is walked again
                // from where they began. Before a tag they are merely skipped and add no child.
                p = beforeWhitespace;

                for (;;)
                {
                    if (*p == '<')
                    {
                        // A comment does not end a text run: "a<!--x-->b" counts as one child. Any
                        // other '<' is left in place for the next round of the outer loop.
                        if (! StartsWith (p, "<!--"))
                            break;

                        p += 4;

                        if (! SkipPast ("-->"))
                            return false;
                    }
                    else if (*p == 0)
                    {
                        return false;
                    }
                    else if (*p == '&')
                    {
                        if (! SkipReference())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }
            }

            // Each element, CDATA section or text run costs one addition to this element's list.
            if (! AddToList (numChildren))
                return false;
        }
    }

    const Char* p;
    juce::int64 listComparisons = 0;
};
} // namespace

bool XmlTextCheck::IsSafeToParse (const juce::String& text)
{
    // The UTF-32 form lives in the string's own storage, so it stays valid while the walker runs.
    auto utf32 = text.toUTF32();
    return XmlWalker (utf32.getAddress()).CheckDocument();
}

bool XmlTextCheck::IsSafeToTryParsing (const juce::String& text)
{
    auto start = text.getCharPointer().findEndOfWhitespace();

    // One tag and no reference (a typeface placeholder such as "<Monospaced>") can neither nest
    // nor expand: the parser refuses it at once.
    auto isLoneTag = [&text]
    { return ! text.containsChar ('&') && text.indexOfChar ('<') == text.lastIndexOfChar ('<'); };

    // Text that does not start with '<', empty text included, passes without a walk. True does not
    // promise a tree: "<Monospaced>" passes here although the full walk refuses it as unclosed.
    return *start != '<' || isLoneTag() || IsSafeToParse (text);
}

std::unique_ptr<juce::XmlElement> XmlTextCheck::Parse (const juce::String& text, juce::StringRef requiredTag)
{
    if (! IsSafeToParse (text))
        return {};

    auto xml = juce::parseXML (text);

    // An empty required tag accepts any root element.
    if (xml == nullptr || (requiredTag.isNotEmpty() && ! xml->hasTagName (requiredTag)))
        return {};

    return xml;
}

std::unique_ptr<juce::XmlElement> XmlTextCheck::ParseFile (const juce::File& file, size_t maxBytes,
                                                           juce::StringRef requiredTag)
{
    juce::String text;

    // An unreadable file gives the same null result as refused XML, so callers cannot tell the two
    // apart.
    if (! BoundedText::ReadFile (file, maxBytes, text))
        return {};

    return Parse (text, requiredTag);
}

#include "core/BoundedText.h"
#include "core/XmlTextCheck.h"

#include <gtest/gtest.h>

namespace
{
juce::String Attributes (int count)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < count; ++i)
        out << "a" << i << "=\"\" ";

    return out.toString();
}

juce::String Nested (int depth)
{
    return "<a>" + juce::String::repeatedString ("<b>", depth) + juce::String::repeatedString ("</b>", depth) + "</a>";
}
} // namespace

TEST (XmlTextCheck, DocumentsTheDesignerReadsPassAndParseAlike)
{
    const char* documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"a\" val=\"1\"/>\n</PROPERTIES>\n",
        "<!-- before --><skin ID='x' Name=\"A &amp; B &lt;&gt; &quot;&apos; &#65;&#x42;\">text &#xe9; <![CDATA[<raw>]]>"
        "<?pi ignored?><sections><knob/></sections><!-- inside --></skin>trailing",
        "<  spaced attr = \"1\" ><child/></spaced>",
        "<tree p=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9\"/>",
    };

    for (auto* text : documents)
    {
        auto document = juce::String::fromUTF8 (text);
        EXPECT_TRUE (XmlTextCheck::IsSafeToParse (document)) << text;
        auto checked = XmlTextCheck::Parse (document);
        auto framework = juce::parseXML (document);
        ASSERT_NE (checked, nullptr) << text;
        ASSERT_NE (framework, nullptr) << text;
        EXPECT_TRUE (checked->isEquivalentTo (framework.get(), false)) << text;
    }

    EXPECT_TRUE (XmlTextCheck::IsSafeToParse (Nested (XmlTextCheck::maxDepth - 1)));
    EXPECT_EQ (XmlTextCheck::Parse ("<skin/>", "PROPERTIES"), nullptr);
    EXPECT_NE (XmlTextCheck::Parse ("<PROPERTIES/>", "PROPERTIES"), nullptr);
}

TEST (XmlTextCheck, WhatTheParserWouldMishandleIsRefused)
{
    const struct
    {
        const char* what;
        juce::String text;
    } cases[] = {
        { "nothing", "" },
        { "only a comment", "<!-- x -->" },
        { "a numeric reference cut short at the end", "<a b=\"&#x" },
        { "a numeric reference cut short in text", "<a>&#x" },
        { "a document type", "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a>&e;</a>" },
        { "an entity of its own", "<a>&e;</a>" },
        { "a reference to a surrogate", "<a>&#xd800;</a>" },
        { "a reference beyond Unicode", "<a>&#x110000;</a>" },
        { "a reference to nothing", "<a>&#0;</a>" },
        { "a reference with letters", "<a>&#1a;</a>" },
        { "an unquoted attribute", "<a b=c/>" },
        { "an attribute without a value", "<a b/>" },
        { "an unclosed element", "<a><b></b>" },
        { "an unterminated comment", "<a><!-- x </a>" },
        { "an unterminated quote", "<a b=\"x/>" },
        { "an unterminated CDATA", "<a><![CDATA[x</a>" },
        { "a closing tag without its end", "<a></a" },
        { "text that is not a document", "hello" },
        { "one level too deep", Nested (XmlTextCheck::maxDepth) },
        { "a hundred thousand levels", Nested (100000) },
        { "nesting hidden behind a comment in a tag", juce::String::repeatedString ("< <!-- /> -->a>", 100000) },
        { "too many children of one element", "<a>" + juce::String::repeatedString ("<b/>", 12000) + "</a>" },
        { "too many attributes of one element", "<a " + Attributes (12000) + "/>" },
    };

    for (auto& c : cases)
    {
        EXPECT_FALSE (XmlTextCheck::IsSafeToParse (c.text)) << c.what;
        EXPECT_EQ (XmlTextCheck::Parse (c.text), nullptr) << c.what;
    }
}

TEST (BoundedText, BytesAreDecodedWithinTheBuffer)
{
    auto decode = [] (std::initializer_list<int> values)
    {
        std::vector<juce::uint8> bytes;

        for (auto v : values)
            bytes.push_back ((juce::uint8) v);

        return BoundedText::Decode (bytes.data(), bytes.size());
    };

    EXPECT_EQ (decode ({ 'a', 0xc3, 0xa9 }), juce::String::fromUTF8 ("a\xc3\xa9"));
    EXPECT_EQ (decode ({ 0xef, 0xbb, 0xbf, 'x' }), "x");
    EXPECT_EQ (decode ({ 'a', 0xf0 }), juce::String ("a") + juce::String::charToString (0xfffd));
    EXPECT_EQ (decode ({ 'a', 0xe2, 0x82 }),
               juce::String ("a") + juce::String::charToString (0xfffd) + juce::String::charToString (0xfffd));
    EXPECT_EQ (decode ({ 0xc0, 0xaf }), juce::String::charToString (0xfffd) + juce::String::charToString (0xfffd));
    EXPECT_EQ (decode ({ 0xed, 0xa0, 0x80 }).length(), 3);
    EXPECT_EQ (decode ({ 0xff, 0xfe, 'h', 0, 'i', 0 }), "hi");
    EXPECT_EQ (decode ({ 0xfe, 0xff, 0, 'h', 0xd8, 0x3c, 0xdf, 0xb9 }),
               juce::String ("h") + juce::String::charToString (0x1f3b9));
    EXPECT_EQ (decode ({ 0xff, 0xfe, 'h', 0, 0x3c, 0xd8 }), juce::String ("h") + juce::String::charToString (0xfffd));

    EXPECT_TRUE (BoundedText::IsWellFormedUTF8 ("a\xc3\xa9", 3));
    EXPECT_FALSE (BoundedText::IsWellFormedUTF8 ("a\xc3", 2));
    EXPECT_FALSE (BoundedText::IsWellFormedUTF8 ("\xff\xfe"
                                                 "a",
                                                 3));
}

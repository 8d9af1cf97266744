/*
 * Feeds SVG text to SvgDataCheck::CreateDrawable and looks at whether a drawable or null comes
 * back. Ordinary drawings must give a JUCE composite; drawings that refer to themselves, ask for
 * too much work, link to files or hold damaged data must give null. The costly inputs are
 * generated in loops, and a label with each refused case names the one that failed.
 */
#include "core/SvgDataCheck.h"

#include <gtest/gtest.h>

namespace
{
const char* const tinyPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

juce::String Svg (const juce::String& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"20\" "
           "height=\"20\">" +
           body + "</svg>";
}
} // namespace

TEST (SvgDataCheck, OrdinaryDrawingsAreBuilt)
{
    const juce::String drawings[] = {
        Svg ("<rect width=\"10\" height=\"10\" fill=\"#f00\"/>"),
        Svg ("<defs><clipPath id=\"c\"><rect width=\"5\" height=\"5\"/></clipPath></defs>"
             "<g clip-path=\"url(#c)\"><circle id=\"dot\" cx=\"5\" cy=\"5\" r=\"4\"/><use xlink:href=\"#dot\" "
             "x=\"3\"/></g>"),
        Svg ("<style>.a{fill:#00f}</style><rect class=\"a\" width=\"4\" height=\"4\"/><text x=\"1\" y=\"9\">K</text>"),
        Svg (juce::String ("<image width=\"1\" height=\"1\" xlink:href=\"data:image/png;base64,") + tinyPngBase64 +
             "\"/>"),
    };

    for (auto& text : drawings)
    {
        auto drawable = SvgDataCheck::CreateDrawable (text);
        ASSERT_NE (drawable, nullptr) << text;
        EXPECT_NE (dynamic_cast<juce::DrawableComposite*> (drawable.get()), nullptr) << text;
    }
}

TEST (SvgDataCheck, DrawingsTheParserWouldLoopOnOrMisreadAreRefused)
{
    juce::String fanOut;

    // No path refers to itself here; the cost lies in the growth. Each of the 12 levels names the
    // next one 8 times, so 96 short groups would unfold to 8^12, about 69 billion. The last level
    // names c12, which is not defined, and so ends the chain.
    for (int level = 0; level < 12; ++level)
    {
        fanOut << "<clipPath id=\"c" << level << "\">";

        for (int i = 0; i < 8; ++i)
            fanOut << "<g clip-path=\"url(#c" << (level + 1) << ")\"><rect width=\"1\" height=\"1\"/></g>";

        fanOut << "</clipPath>";
    }

    fanOut << "<rect clip-path=\"url(#c0)\" width=\"2\" height=\"2\"/>";

    // Every reference is looked up by a search of the whole document.
    juce::MemoryOutputStream manyReferences;
    manyReferences << "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#f00\"/></linearGradient>";

    // At one search over some 9,000 elements for each of 9,000 references, this comes to about 81
    // million visits from a text with no loop in it.
    for (int i = 0; i < 9000; ++i)
        manyReferences << "<rect fill=\"url(#g)\" x=\"" << i % 20 << "\" width=\"1\" height=\"1\"/>";

    juce::MemoryOutputStream tooManyElements;

    // The enclosing svg element comes on top of these, so the drawing holds one element more than
    // maxParseSteps, and the case follows the constant if it changes.
    for (int i = 0; i < SvgDataCheck::maxParseSteps; ++i)
        tooManyElements << "<rect width=\"1\" height=\"1\"/>";

    // The three looping clip paths are reached in different ways: by an attribute, by inheritance
    // from the group around the path, and through a class in a style sheet. Looking at an
    // element's own clip-path attribute alone would catch just the first.
    const struct
    {
        const char* what;
        juce::String text;
    } cases[] = {
        { "a use of itself", Svg ("<use id=\"a\" xlink:href=\"#a\"/>") },
        { "two uses of each other", Svg ("<use id=\"a\" xlink:href=\"#b\"/><use id=\"b\" xlink:href=\"#a\"/>") },
        { "a clip path used inside itself",
          Svg ("<clipPath id=\"c\"><g><rect clip-path=\"url(#c)\" width=\"1\" height=\"1\"/></g></clipPath>"
               "<rect clip-path=\"url(#c)\" width=\"2\" height=\"2\"/>") },
        { "a clip path inherited inside itself",
          Svg ("<g clip-path=\"url(#c)\"><clipPath id=\"c\"><g><rect width=\"4\" height=\"4\"/></g></clipPath>"
               "<rect width=\"9\" height=\"9\"/></g>") },
        { "a clip path named by a class inside itself",
          Svg ("<style>.k{clip-path:url(#c)}</style><clipPath id=\"c\"><g><rect class=\"k\" width=\"1\" "
               "height=\"1\"/></g>"
               "</clipPath><rect class=\"k\" width=\"2\" height=\"2\"/>") },
        { "clip paths that fan out eightfold twelve deep", Svg (fanOut) },
        { "a reference in every element of a large drawing", Svg (manyReferences.toString()) },
        { "more elements than the parser may visit", Svg (tooManyElements.toString()) },
        { "a damaged embedded picture",
          Svg ("<image width=\"1\" height=\"1\" "
               "xlink:href=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAAB\"/>") },
        { "a linked file", Svg ("<image width=\"1\" height=\"1\" xlink:href=\"/etc/hostname\"/>") },
        { "a relative linked file", Svg ("<image width=\"1\" height=\"1\" xlink:href=\"picture.png\"/>") },
        { "not a drawing", "<html/>" },
        { "damaged text", "<svg><text>&#x" },
    };

    for (auto& c : cases)
        EXPECT_EQ (SvgDataCheck::CreateDrawable (c.text), nullptr) << c.what;

    // A drawing cut inside a character is decoded within its bytes.
    const char cutShort[] = "<svg width=\"2\" height=\"2\"/>\xf0";
    // 0xf0 opens a four-byte character, and taking 1 off sizeof drops the terminating zero, so the
    // text ends right at that byte.
    EXPECT_NE (SvgDataCheck::CreateDrawable (cutShort, sizeof (cutShort) - 1), nullptr);
}

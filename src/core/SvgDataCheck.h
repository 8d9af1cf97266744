#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The gate between outside SVG drawings and the framework's SVG parser.

    That parser follows a `use` element's link and an element's clip path (inherited from its
    ancestors) without noticing that it comes back to where it started, parses a clip path
    again for every element that uses it, decodes the pictures an `image` element embeds with
    the framework's unchecked decoders, opens any file an `image` element names, and searches
    all style text for each attribute of each element with a class and the whole document for
    each reference. A drawing from outside (a project's background, a skin's or package's
    resource) is therefore parsed here: its text passes XmlTextCheck, and the document passes
    this check (no reference cycle, at most maxParseSteps elements parsed with every reference
    followed, reference and style lookups within a bound, embedded pictures that pass
    IsImageDataSafeToDecode, no linked files) before the framework builds the drawing. Message
    thread only, as drawables are components.
*/
namespace SvgDataCheck
{
/** Elements the parser may visit, each followed reference counted as often as it is followed:
    a drawing of this many elements takes about half a second to build and paint. */
constexpr int maxParseSteps = 20000;

/** The most an SVG file may be. */
constexpr size_t maxFileBytes = (size_t) 32 << 20;

bool IsSafeToParse (const juce::XmlElement& svg);

/** The drawing that an SVG file's text describes; null when it does not pass the checks. */
std::unique_ptr<juce::Drawable> CreateDrawable (const juce::String& text);
std::unique_ptr<juce::Drawable> CreateDrawable (const void* data, size_t size);
std::unique_ptr<juce::Drawable> CreateDrawable (const juce::File& file);
} // namespace SvgDataCheck

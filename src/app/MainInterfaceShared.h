// Names and helpers the main interface's source files share.
#pragma once

#include <juce_core/juce_core.h>

namespace mainInterface
{
inline constexpr const char* applicationName = "Korvale Module Designer";

inline bool IsMidiInputTag (const juce::XmlElement& element)
{
    return element.getTagName().equalsIgnoreCase ("MIDIINPUT");
}
} // namespace mainInterface

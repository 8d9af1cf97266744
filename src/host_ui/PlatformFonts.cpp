/*
 * Looks a family up among the installed names and, when it is missing, tries its table row from
 * left to right. The font variant relies on the name lookup and copies the font only when the
 * family changes.
 */
#include "PlatformFonts.h"

namespace
{
struct StandIn
{
    const char* family;
    std::initializer_list<const char*> replacements;
};

const StandIn standIns[] = {
    { "Arial", { "Liberation Sans", "DejaVu Sans" } },
    { "Helvetica", { "Liberation Sans", "DejaVu Sans" } },
    { "Helvetica Neue", { "Liberation Sans", "DejaVu Sans" } },
    { "Lucida Grande", { "Liberation Sans", "DejaVu Sans" } },
    { "Verdana", { "DejaVu Sans", "Liberation Sans" } },
    { "Times New Roman", { "Liberation Serif", "DejaVu Serif" } },
    { "Times", { "Liberation Serif", "DejaVu Serif" } },
    { "Courier New", { "Liberation Mono", "DejaVu Sans Mono" } },
    { "Courier", { "Liberation Mono", "DejaVu Sans Mono" } },
    { "Menlo", { "DejaVu Sans Mono", "Liberation Mono" } },
    { "Monaco", { "DejaVu Sans Mono", "Liberation Mono" } },
};

const juce::StringArray& InstalledFamilies()
{
    // Read once, on first use; fonts installed later are not noticed while the process runs.
    static const juce::StringArray families = juce::Font::findAllTypefaceNames();
    return families;
}
} // namespace

juce::String PlatformFonts::GetInstalledTypefaceName (const juce::String& family)
{
    const auto& installed = InstalledFamilies();

    // The comparison ignores case, and the name is returned as the caller wrote it.
    if (installed.contains (family, true))
        return family;

    for (auto& standIn : standIns)
    {
        if (! family.equalsIgnoreCase (standIn.family))
            continue;

        for (auto* replacement : standIn.replacements)
            if (installed.contains (replacement, true))
                return replacement;
    }

    // Unknown names, including the framework's placeholder names, pass through unchanged.
    return family;
}

juce::Font PlatformFonts::GetInstalledFont (const juce::Font& font)
{
    auto installed = GetInstalledTypefaceName (font.getTypefaceName());

    if (installed == font.getTypefaceName())
        return font;

    // Only the family is replaced, so the copy keeps the font's height.
    juce::Font result (font);
    result.setTypefaceName (installed);
    return result;
}

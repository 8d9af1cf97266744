/*
 * Moves designer settings between the preferences file and the hub, driven by the table of rows.
 * Loading a row decodes the stored text, then hands it to the row's own load function or, without
 * one, straight to the hub's store. The functions in the namespace fill the rows' optional slots:
 * checks, run-time defaults, values to save and loaders. A loader that refuses a value makes no
 * call, so the hub keeps what it held.
 */
#include "DesignerSettings.h"
#include "designer_ui/mdUtilities.h"
#include "prefs/PlatformPaths.h"

juce::var TDesignerSetting::Read (const juce::PropertySet& file, const CGlobalsServer& hub) const
{
    const auto absent = whenAbsentNow != nullptr ? whenAbsentNow (hub) : whenAbsent;

    // The fixed whenAbsent picks the type even when whenAbsentNow supplies the value: the grid
    // size has 0.0 there, so it is read as a real, with the hub's current size as the fallback.
    if (whenAbsent.isBool())
        return file.getBoolValue (key, (bool) absent);

    if (whenAbsent.isInt())
        return file.getIntValue (key, (int) absent);

    if (whenAbsent.isDouble())
        return file.getDoubleValue (key, (double) absent);

    return file.getValue (key, absent.toString());
}

void TDesignerSetting::Set (CGlobalsServer& hub, const juce::var& value) const
{
    if (load != nullptr)
        load (*this, hub, value);
    else
        hub.SetSetting (id, value);
}

juce::var TDesignerSetting::AsHeld (const juce::var& value) const
{
    // Goes by startsAs, not whenAbsent: the font height is read as text but starts at 14.0, so
    // "12.5" becomes the real 12.5.
    if (startsAs.isBool())
        return (bool) value;

    if (startsAs.isInt())
        return (int) value;

    if (startsAs.isDouble())
        return (double) value;

    return value.toString();
}

//==============================================================================
namespace DesignerSettings
{
const TDesignerSetting& Of (TSetting setting)
{
    // This compares counts only. Each setting still needs a row of its own, as a repeated id would
    // leave another setting's slot null.
    static_assert (std::size (rows) == (size_t) TSetting::count, "every setting has one row");

    // The rows stand in file order; this finds each by its setting.
    static const auto byId = []
    {
        std::array<const TDesignerSetting*, (size_t) TSetting::count> table{};

        for (auto& row : rows)
            table[(size_t) row.id] = &row;

        return table;
    }();

    return *byId[(size_t) setting];
}

bool IsTabSize (const juce::var& value)
{
    return (int) value >= 1 && (int) value <= 9;
}

bool IsZipLevel (const juce::var& value)
{
    return (int) value >= 0 && (int) value <= 9;
}

bool IsOpacity (const juce::var& value)
{
    const auto opacity = (float) (double) value;
    return opacity >= 0.0f && opacity <= 1.0f;
}

juce::var DocumentsFolder()
{
    return PlatformPaths::GetUserDocumentsFolder().getFullPathName();
}

juce::var GetProjectsFolderPath (const CGlobalsServer& hub)
{
    return hub.GetProjectsFolder().getFullPathName();
}

juce::var MainDisplayIsHighResolution (const CGlobalsServer&)
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->scale > 1.0;

    return false;
}

juce::var HeldGridSize (const CGlobalsServer& hub)
{
    // As the value when absent, this makes loading a file without the key set the size already
    // held.
    return hub.GetSetting (TSetting::gridSize);
}

void SetExistingFolder (const Row& row, CGlobalsServer& hub, const juce::var& value)
{
    const auto path = value.toString();

    // An empty or relative path, or a folder that is gone, leaves the held one in place.
    if (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
        hub.SetSetting (row.id, path);
}

juce::var GetUsesTabs (const CGlobalsServer& hub)
{
    return hub.IsCodeEditorUsingTabs();
}

void SetUsesTabs (const Row&, CGlobalsServer& hub, const juce::var& value)
{
    // The preferences never rewrite the source.
    hub.SetCodeEditorUsingTabs ((bool) value, false);
}

juce::var GetTabSize (const CGlobalsServer& hub)
{
    return hub.GetNumSpacesPerTab();
}

void SetTabSize (const Row& row, CGlobalsServer& hub, const juce::var& value)
{
    const auto spaces = (int) value;
    // 0 or -2 becomes the row's 3; 12 goes to the hub unchanged.
    hub.SetNumSpacesPerTab (spaces <= 0 ? (int) row.whenAbsent : spaces, false);
}

void SetIndentClass (const Row&, CGlobalsServer& hub, const juce::var& value)
{
    hub.SetCodeEditorIndentingClass ((bool) value, false);
}

juce::var GetCodeEditorTypeface (const CGlobalsServer& hub)
{
    return hub.GetCodeEditorFont().getTypefaceName();
}

void SetCodeEditorTypeface (const Row&, CGlobalsServer& hub, const juce::var& value)
{
    if (const auto typeface = value.toString(); typeface.isNotEmpty())
        hub.SetCodeEditorTypeface (typeface);
}

juce::var GetCodeEditorFontHeight (const CGlobalsServer& hub)
{
    return (double) hub.GetCodeEditorFont().getHeight();
}

void SetCodeEditorFontHeight (const Row&, CGlobalsServer& hub, const juce::var& value)
{
    const auto text = value.toString();

    // A file without the key gives empty text, which leaves the current height alone.
    if (text.isEmpty() || ! StringIsPositiveNumber (text))
        return;

    // Both ends are included: 4 and 100 are taken, 120 is ignored.
    if (const auto height = text.getFloatValue(); height >= 4.0f && height <= 100.0f)
        hub.SetCodeEditorFontHeight (height);
}
} // namespace DesignerSettings

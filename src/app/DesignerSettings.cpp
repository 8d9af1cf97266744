#include "DesignerSettings.h"
#include "designer_ui/mdUtilities.h"

juce::var TDesignerSetting::Read (const juce::PropertySet& file, const CGlobalsServer& hub) const
{
    const auto absent = whenAbsentNow != nullptr ? whenAbsentNow (hub) : whenAbsent;

    if (whenAbsent.isBool())
        return file.getBoolValue (key, (bool) absent);

    if (whenAbsent.isInt())
        return file.getIntValue (key, (int) absent);

    if (whenAbsent.isDouble())
        return file.getDoubleValue (key, (double) absent);

    return file.getValue (key, absent.toString());
}

//==============================================================================
namespace DesignerSettings
{
bool IsExistingFolder (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).isDirectory();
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

void SetTabSize (CGlobalsServer& hub, const juce::var& value)
{
    const auto spaces = (int) value;
    hub.SetNumSpacesPerTab (spaces <= 0 ? (int) codeEditorTabSize.whenAbsent : spaces, false);
}

juce::var GetCodeEditorTypeface (const CGlobalsServer& hub)
{
    return hub.GetCodeEditorFont().getTypefaceName();
}

void SetCodeEditorTypeface (CGlobalsServer& hub, const juce::var& value)
{
    if (const auto typeface = value.toString(); typeface.isNotEmpty())
        hub.SetCodeEditorTypeface (typeface);
}

juce::var GetCodeEditorFontHeight (const CGlobalsServer& hub)
{
    return (double) hub.GetCodeEditorFont().getHeight();
}

void SetCodeEditorFontHeight (CGlobalsServer& hub, const juce::var& value)
{
    const auto text = value.toString();

    if (text.isEmpty() || ! StringIsPositiveNumber (text))
        return;

    if (const auto height = text.getFloatValue(); height >= 4.0f && height <= 100.0f)
        hub.SetCodeEditorFontHeight (height);
}

void SetSelectionRectOpacity (CGlobalsServer& hub, const juce::var& value)
{
    if (const auto opacity = (float) (double) value; opacity >= 0.0f && opacity <= 1.0f)
        hub.SetSelectionRectOpacity (opacity);
}
} // namespace DesignerSettings

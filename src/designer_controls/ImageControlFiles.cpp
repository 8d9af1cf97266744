/*
 * Fits image sizes into the module being designed and moves decoded images into temporary files
 * for the image and animation controls. The functions keep no state of their own: they ask the
 * control's globals server for the module, the last folder and the deletion queue, and check it
 * for null.
 */
#include "ImageControlFiles.h"
#include "designer_ui/ImageWrapper.h"
#include "document/EditableModule.h"
#include "prefs/PlatformPaths.h"

namespace ImageControlFiles
{
juce::Point<int> FitIntoModule (const CEditableControl& control, int w, int h)
{
    auto* hub = control.GetGlobalsServer();
    auto* module = hub != nullptr ? hub->GetModule() : nullptr;
    auto mw = module != nullptr ? module->getWidth() : 0;
    auto mh = module != nullptr ? module->getHeight() : 0;

    if (w <= mw && h <= mh)
        return { w, h };

    if (mw < 1 || mh < 0)
        return {};

    // The larger of the two ratios rules, so both sides fit: 800 by 600 in a 400 by 400 module
    // gives 2.0 and 1.5, hence 400 by 300.
    auto r = juce::jmax ((double) w / mw, (double) h / mh);
    return { (int) (w / r), (int) (h / r) };
}

juce::String WriteToTemporaryFile (CEditableControl& control, const CImageWrapper& image)
{
    static const char* const extensions[] = { ".png", ".jpg", ".gif", ".svg" };
    auto type = (int) image.GetType();
    auto* hub = control.GetGlobalsServer();
    auto folder = hub != nullptr ? PlatformPaths::GetDesignerTempFolder()
                                 : juce::File::getSpecialLocation (juce::File::tempDirectory);
    folder.createDirectory();
    // A type outside the table's four entries gives a file without an extension.
    auto file = folder.getNonexistentChildFile ("image image", type >= 0 && type < 4 ? extensions[type] : "", true);

    // Queued for deletion below only once the file really exists.
    if (! image.SaveToFile (file.getFullPathName()) || ! file.existsAsFile())
        return {};

    if (hub != nullptr)
        hub->AddTempFileToDeletionQueue (file.getFullPathName());

    return file.getFullPathName();
}

juce::String LastImageFolder (const CEditableControl& control)
{
    auto* hub = control.GetGlobalsServer();
    auto folder = hub != nullptr ? hub->GetLastImageFolder() : juce::String();
    return juce::File::isAbsolutePath (folder) && juce::File (folder).isDirectory() ? folder : juce::String();
}
} // namespace ImageControlFiles

// The pictures of button and toggle skins wearing each overlay, kept for the run; those of the
// user's own overlays are kept in files between runs too.
#include "MainInterface.h"
#include "components/SkinObj.h"
#include "core/ImageDataCheck.h"
#include "designer_controls/EditableButton.h"
#include "designer_ui/mdUtilities.h"
#include "prefs/LogLine.h"
#include "prefs/PlatformPaths.h"

// Builds, for one skin, a list with a picture of the button wearing each overlay: the skin is
// loaded into a temporary button, each overlay in turn is switched on in its property tree, and
// the rendered picture is taken. The lists stay in buttonOverlayThumbnails, so a later request for
// the same skin gets the held list until DropButtonOverlayThumbnails removes it. A user overlay
// first tries its PNG file and is drawn again only when that file is absent, out of date or
// unreadable.
juce::File CMainInterface::GetFileNameForButtonOverlayThumbnail (const SkinObj& skinObject, juce::Uuid overlayId,
                                                                 bool toggle)
{
    // The skin's ID is part of the folder name, so two skins that share a name do not share
    // pictures.
    auto skinFolder = PlatformPaths::MakeLegalFileName (CreateLegalFileName (skinObject.skinName) + "-" +
                                                        skinObject.skinID.toString());

    if (skinFolder.isEmpty())
        return {};

    return PlatformPaths::GetConfinedChild (
        GetSkinThumbnailsFolder().getChildFile (toggle ? "toggle overlays" : "button overlays"),
        skinFolder + "/" + overlayId.toString() + ".png");
}

// The returned pointer leads into a list owned by buttonOverlayThumbnails; it dangles once
// DropButtonOverlayThumbnails removes that list.
juce::OwnedArray<TButtonOverlay>* CMainInterface::GetButtonOverlayThumbnails (SkinObj& skinObject, bool toggle)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A list is kept per skin whichever kind asked first.
    for (auto* list : buttonOverlayThumbnails)
        if (list->skin != nullptr && list->skin->skinID == skinObject.skinID)
            return &list->overlayThumbnails;

    auto started = juce::Time::getMillisecondCounter();
    const ScopedUndoSuspension quiet (this, true);

    // No toggle button kind exists yet: a push button draws the toggle skins too.
    CEditableButton drawer (this);
    // The skin is loaded and the size set once, then the same button draws every overlay of the
    // loop below.
    InitializeTempButtonForThumbnailGeneration (skinObject, &drawer);

    auto list = std::make_unique<TButtonOverlayThumbnails>();
    list->skin = &skinObject;

    for (auto* overlay : buttonOverlays)
        if (overlay != nullptr)
            list->overlayThumbnails.add (
                new TButtonOverlay (CreateButtonOverlayThumbnail (skinObject, overlay, toggle, &drawer)));

    // The sort ignores case, and overlays with equal names keep their order from buttonOverlays.
    std::stable_sort (list->overlayThumbnails.begin(), list->overlayThumbnails.end(),
                      [] (const TButtonOverlay* a, const TButtonOverlay* b)
                      { return a->name.compareIgnoreCase (b->name) < 0; });

    auto* result = &buttonOverlayThumbnails.add (list.release())->overlayThumbnails;
    WriteLogLine ("creating button overlay thumbnails took " +
                  juce::String ((int) (juce::Time::getMillisecondCounter() - started)) + " ms");
    return result;
}

const TButtonOverlay* CMainInterface::GetButtonOverlayInfo (const juce::Uuid& id)
{
    if (id.isNull())
        return nullptr;

    for (auto* overlay : buttonOverlays)
        if (overlay != nullptr && overlay->id == id)
            return overlay;

    return nullptr;
}

// Reads the component's size only after the skin is loaded, then shrinks or enlarges it to what
// ThumbnailSize returns. A component without area keeps its bounds.
void CMainInterface::InitializeTempButtonForThumbnailGeneration (SkinObj& skinObject, CEditableButtonBase* button)
{
    if (button == nullptr || button->component == nullptr)
        return;

    button->LoadControlSkin (skinObject.skinID);
    auto* component = button->component;

    if (component->getWidth() < 1 || component->getHeight() < 1)
        return;

    auto fitted =
        CEditableControl::ThumbnailSize ({ component->getWidth(), component->getHeight() }, &skinObject, 50, 100);
    component->setBounds (0, 0, fitted.x, fitted.y);
}

TButtonOverlay CMainInterface::CreateButtonOverlayThumbnail (SkinObj& skinObject, const TButtonOverlay* overlay,
                                                             bool toggle, CEditableButtonBase* button)
{
    TButtonOverlay result;
    // A default juce::Uuid is a new random ID, not the null one. A result that fails keeps it, so
    // it matches no overlay, and isNull does not reveal the failure.
    result.id = juce::Uuid();

    if (overlay == nullptr || button == nullptr)
        return result;

    const ScopedUndoSuspension quiet (this, true);

    // The record keeps its flags, so that choosers can tell the developer's own image files.
    auto take = [&result, overlay] (std::unique_ptr<juce::Image> picture)
    {
        result.fileName = overlay->fileName;
        result.name = overlay->name;
        result.id = overlay->id;
        result.isUserOverlay = overlay->isUserOverlay;
        result.pickedFromFile = overlay->pickedFromFile;
        result.image = std::move (picture);
    };

    // Shipped overlays get an empty File, which never exists, so they go straight to drawing.
    const auto file =
        overlay->isUserOverlay ? GetFileNameForButtonOverlayThumbnail (skinObject, overlay->id, toggle) : juce::File();

    if (file.existsAsFile())
    {
        // A picture is out of date once the skin or the overlay's own image is newer; a deleted
        // image leaves it current.
        const auto pictureTime = SkinObj::FileTimeOf (file.getFullPathName());
        const juce::File source (juce::File::isAbsolutePath (overlay->fileName) ? juce::File (overlay->fileName)
                                                                                : juce::File());
        const auto sourceGone = source == juce::File() || ! source.existsAsFile();

        // Equal times count as current. With the picture at 200, the skin at 150 and the image at
        // 180 the file is used; with the image at 210 it is drawn again.
        if (pictureTime >= skinObject.fileTime &&
            (sourceGone || pictureTime >= SkinObj::FileTimeOf (source.getFullPathName())))
        {
            // A file that does not decode falls through to the drawing below, which replaces it.
            if (auto picture = DecodeImageFile (file); picture.isValid())
            {
                take (std::make_unique<juce::Image> (picture));
                return result;
            }
        }
    }

    // Both properties stay set on the shared button afterwards; the next overlay overwrites the
    // ID.
    button->propertyPanelTree.setProperty (CEditableControl::hasImageOverlay, true, nullptr);
    button->propertyPanelTree.setProperty (CEditableControl::overlayUUID, overlay->id.toString(), nullptr);

    TLoadedSkin drawn;

    const auto drew = button->CreateSkinThumbnail (drawn, nullptr);
    auto picture = drawn.TakeThumbnail();

    if (! drew || picture == nullptr)
        return result;

    take (std::move (picture));

    // The shipped labels are drawn again each run; only the user's pictures are kept.
    if (result.image->isValid() && overlay->isUserOverlay)
        WriteThumbnailFile (*result.image, file);

    return result;
}

// A null ID drops every list. The picture files on disk are left alone.
void CMainInterface::DropButtonOverlayThumbnails (juce::Uuid skinId)
{
    // Counting down keeps the remaining indexes right when an entry is removed.
    for (int i = buttonOverlayThumbnails.size(); --i >= 0;)
    {
        auto* list = buttonOverlayThumbnails[i];

        if (skinId.isNull() || (list->skin != nullptr && list->skin->skinID == skinId))
            buttonOverlayThumbnails.remove (i);
    }
}

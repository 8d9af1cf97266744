// What the main interface answers for the designer canvas: the property panel, the palette's
// kinds, the selection frames, the built-in skins and the user's control sets.
#include "MainInterface.h"
#include "MainInterfaceShared.h"
#include "components/ResourceManager.h"
#include "components/SkinObj.h"
#include "designer_controls/ControlFactory.h"
#include "designer_controls/EditableSlider.h"
#include "document/ControlsPane.h"
#include "host_ui/DialogLayer.h"
#include "prefs/LogLine.h"
#include "prefs/PlatformPaths.h"
#include "prefs/AtomicFile.h"
#include "designer_ui/mdUtilities.h"
#include "designer_ui/ImageWrapper.h"

namespace
{
/** Sets compare by name ignoring case (a name that begins another sorts first). */
struct CControlSetPointerComparator
{
    // The signature is the one juce's addSorted expects. Names that differ only in case give 0,
    // and both pointers must be non-null.
    static int compareElements (const CControlSet* a, const CControlSet* b)
    {
        return a->setName.compareIgnoreCase (b->setName);
    }
};

/** The largest set file read at start-up; bigger ones are read on first use. */
constexpr juce::int64 largestSetReadAtStart = 999999;

/** The framework's legal form of a set name, which the existence check compares. */
juce::String FrameworkLegalName (const juce::String& name)
{
    // Different names can share a legal form: "A/B" and "A:B" both become "AB". A name made up of
    // forbidden characters alone becomes empty.
    return juce::File::createLegalFileName (name);
}

/** A number read from its leading sign and digits (0 when there are none). */
int LeadingInteger (const juce::var& value)
{
    // "12px" gives 12, " -7.5" gives -7 and "abc" gives 0. A missing property also counts as 0.
    return value.toString().trim().getIntValue();
}
} // namespace

//==============================================================================
// The property panel and the canvas.

void CMainInterface::EnablePropertyPanelUpdates (bool enable)
{
    if (propertiesPane != nullptr)
        propertiesPane->EnablePropertyPanelUpdates (enable);
}

// Posts a message, so the rebuild happens later; OnNewSelectedControl rebuilds the panel at once.
void CMainInterface::RequestUpdatePropertiesPane()
{
    sendActionMessage ("rebuild property panel");
}

// The control is passed on as it is, null included.
void CMainInterface::OnNewSelectedControl (CEditableControl* control)
{
    if (propertiesPane != nullptr)
        propertiesPane->RebuildPropertyPanel (control);
}

TControlTypes CMainInterface::GetControlTypeFromUUID (juce::Uuid id) const
{
    return controlsPane != nullptr ? controlsPane->GetControlTypeFromUUID (id) : (TControlTypes) 0;
}

// The flag is flipped first, then the selected controls are repainted so that they draw by the new
// value. Unselected controls are left alone.
void CMainInterface::ToggleSelectionRectVisiblity()
{
    bSelectionRectsEnabled = ! AreSelectionRectsEnabled();

    if (moduleDocument != nullptr)
        for (auto* control : moduleDocument->selection)
            if (control != nullptr && control->component != nullptr)
                control->component->repaint();

    UpdateMenus();
}

void CMainInterface::SendMenuCommand (int id)
{
    OnMenuItemSelected (id);
}

Module* CMainInterface::GetTestModeModule()
{
    return designPane != nullptr ? designPane->GetTestModeModule() : nullptr;
}

void CMainInterface::UpdateCabinetWidth()
{
    if (designPane != nullptr)
        designPane->UpdateCabinetWidth();
}

//==============================================================================
// Built-in skins.

juce::StringArray CMainInterface::GetBuiltInSkinFolderNames()
{
    return { "knobs", "jacks", "buttons", "sliders", "vumeters", "digital-readout", "switches", "led" };
}

// The library keeps ownership. The pointer is good until ClearSkins deletes the skin, and an index
// outside the list gives null.
SkinObj* CMainInterface::GetBuiltInSkin (int index)
{
    return juce::isPositiveAndBelow (index, builtInSkins.size()) ? builtInSkins.getReference (index).skin : nullptr;
}

// Asking for a thumbnail may load or draw it on the spot if its skin is still queued. The result
// is still null if that fails.
juce::Image* CMainInterface::GetBuiltInSkinThumbnail (int index)
{
    if (! juce::isPositiveAndBelow (index, builtInSkins.size()))
        return nullptr;

    TakeQueuedSkinThumbnailNow (builtInSkins.getReference (index));
    return builtInSkins.getReference (index).thumbnail;
}

// User skins are all deleted and loaded anew by OnSkinReplacementComplete, so neither an index nor
// a pointer should be kept across it.
SkinObj* CMainInterface::GetUserSkin (int index)
{
    return juce::isPositiveAndBelow (index, userSkins.size()) ? userSkins.getReference (index).skin : nullptr;
}

juce::Image* CMainInterface::GetUserSkinThumbnail (int index)
{
    if (! juce::isPositiveAndBelow (index, userSkins.size()))
        return nullptr;

    TakeQueuedSkinThumbnailNow (userSkins.getReference (index));
    return userSkins.getReference (index).thumbnail;
}

// Acts only while the skin is still queued, so a skin whose drawing failed is not drawn again each
// time it is asked for. Here the thumbnails lock is taken before skinLock, as it is in
// ProcessSkinThumbnailsQueue; code that needs both must keep that order or risk a deadlock.
void CMainInterface::TakeQueuedSkinThumbnailNow (TLoadedSkin& loaded)
{
    const juce::ScopedLock lock (skinThumbnailsLock);

    // A thumbnail asked for before the queue came to it is taken or drawn at once.
    if (loaded.thumbnail == nullptr && loaded.skin != nullptr && thumbnailQueue.contains (loaded.skin))
    {
        // Taken out of the queue first, so that the timer's next step doesn't handle the same skin
        // again.
        thumbnailQueue.removeAllInstancesOf (loaded.skin);
        LoadControlSkinThumbnail (loaded, true);
    }
}

// Searches the built-in skins, then the user's, and last the skins the module itself carries. The
// first match wins.
juce::String CMainInterface::GetSkinName (juce::Uuid id) const
{
    for (auto* list : { &builtInSkins, &userSkins })
        for (auto& loaded : *list)
            if (loaded.skin != nullptr && loaded.skin->skinID == id)
                return loaded.skin->skinName;

    return moduleDocument != nullptr ? moduleDocument->GetLocalSkinName (id) : juce::String();
}

juce::File CMainInterface::GetUserSkinsFolder()
{
    return GetDefaultProjectsFolder().getChildFile ("resources").getChildFile ("skins");
}

juce::File CMainInterface::GetSkinThumbnailsFolder()
{
    return PlatformPaths::GetUserApplicationDataFolder()
        .getChildFile ("Korvale Module Designer")
        .getChildFile ("skin thumbs");
}

// The id keeps apart two skins of the same type and name. Type knob and name Chrome give
// "knob-Chrome-", the 32 hex digits of the id, then ".png". Reading and writing both build the
// name here, so a change makes existing thumbnail files go unused.
juce::File CMainInterface::GetFileNameForSkinThumbnail (const SkinObj& skin)
{
    const auto name = skin.skinType + "-" + CreateLegalFileName (skin.skinName) + "-" + skin.skinID.toString() + ".png";
    return PlatformPaths::GetConfinedChild (GetSkinThumbnailsFolder(), PlatformPaths::MakeLegalFileName (name));
}

// On macOS a backslash is an ordinary character in a file name, so this is a single child of the
// projects folder.
juce::File CMainInterface::GetOldBrokenMacUserSkinsFolder()
{
    // One folder whose name holds a backslash, as an older designer wrote it.
    return GetDefaultProjectsFolder().getChildFile ("resources\\skins");
}

void CMainInterface::MoveOldUserSkins()
{
    const auto old = GetOldBrokenMacUserSkinsFolder();

    // Without the old folder there is nothing to move, which is the normal case at start.
    if (! old.isDirectory())
        return;

    const auto skins = GetUserSkinsFolder();

    if (! skins.exists())
        skins.createDirectory();

    // Covers a failed createDirectory and a plain file of that name alike, before anything in the
    // old folder is touched.
    if (! skins.isDirectory())
        return;

    // Only the kinds the designer saves; anything else in the old folder stays there. A kind is
    // removed only once its copy is complete, so a failed move is tried again next start.
    for (auto* kind : { "Audio Jack", "Button", "Digital Counter", "Horizontal Slider", "Knob", "LED", "MIDI Jack",
                        "Switch", "Toggle Button", "Vertical Slider", "VU Meter (Analog)", "VU Meter (Vertical)" })
    {
        const auto from = old.getChildFile (kind);

        if (! from.exists())
            continue;

        if (from.copyDirectoryTo (skins.getChildFile (kind)))
            from.deleteRecursively();
        else
            WriteLogLine ("Could not move the old user skins folder " + from.getFullPathName());
    }
}

// Loads the skins of one folder, then calls itself for each subfolder. Each level registers its
// own resource folder before its skins are loaded, because loading looks up the pictures there.
void CMainInterface::LoadSkins (bool builtIn, const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    // Skins name their pictures by bare file names, found in their resource folders.
    ResourceManager::GetInstance()->AddResourceFolder (folder.getFullPathName(), true);

    auto skinFiles = folder.findChildFiles (juce::File::findFiles, false, "*.skin");
    // The order in which a folder lists its files isn't fixed. Sorting keeps the skins, and with
    // them the indices handed to GetBuiltInSkin and GetUserSkin, the same from run to run.
    skinFiles.sort();

    for (auto& file : skinFiles)
    {
        auto skin = std::make_unique<SkinObj>();

        // A skin needs a name and an id, because lookups, thumbnail file names and the module's
        // resource mapping are built on them. One bad file is skipped and the rest still load.
        if (! skin->LoadSkin (file.getFullPathName(), juce::Uuid::null()) || skin->skinName.isEmpty() ||
            skin->skinID.isNull())
        {
            skin->UnloadSkin();
            continue;
        }

        // Built-in names are keys of the strings file; the user's own names stay as written.
        if (builtIn)
            skin->skinName = juce::translate (skin->skinName);

        TLoadedSkin loaded;
        // Ownership passes from the unique_ptr to the list, whose records hold raw pointers;
        // ClearSkins deletes them.
        loaded.skin = skin.release();
        (builtIn ? builtInSkins : userSkins).add (loaded);
    }

    auto subfolders = folder.findChildFiles (juce::File::findDirectories, false, "*");
    subfolders.sort();

    for (auto& subfolder : subfolders)
        LoadSkins (builtIn, subfolder);
}

// Builds the queue afresh and starts the timer; nothing is drawn here. Moving the switches back
// reverses them among themselves: from s1, k1, s2, k2, with s for switches, s2 moves first and s1
// after it, giving k1, k2, s2, s1.
void CMainInterface::CreateControlSkinThumbnails (bool includeBuiltIn)
{
    const juce::ScopedLock lock (skinThumbnailsLock);
    thumbnailQueue.clear();

    // Every thumbnail goes through the queue, those kept in files as well: none is read or drawn
    // before the queue's first step, which the window's first paint does not wait for.
    if (includeBuiltIn)
        for (auto& loaded : builtInSkins)
            thumbnailQueue.add (loaded.skin);

    for (auto& loaded : userSkins)
        thumbnailQueue.add (loaded.skin);

    // Records without a skin have put null entries in the queue; they are dropped before the
    // reordering.
    thumbnailQueue.removeAllInstancesOf (nullptr);

    // Switches draw last: walking down from the second-last entry, each switch moves to the end.
    for (int i = thumbnailQueue.size() - 2; i >= 0; --i)
        if (auto* skin = thumbnailQueue[i]; skin != nullptr && skin->skinType == "switch")
            thumbnailQueue.move (i, -1);

    if (thumbnailQueue.isEmpty())
        return;

    // The timer is made on first use and kept, so the listener is added just once.
    if (skinThumbnailsTimer == nullptr)
    {
        skinThumbnailsTimer = std::make_unique<CSkinThumbnailsTimer>();
        skinThumbnailsTimer->addActionListener (this);
    }

    // While thumbnails are held the queue is filled but the timer stays off; HoldSkinThumbnails
    // (false) starts it later.
    if (! skinThumbnailsHeld)
        skinThumbnailsTimer->startTimer (thumbnailQueueInterval);
}

// Pauses or resumes the drawing of thumbnails without losing the queue.
void CMainInterface::HoldSkinThumbnails (bool hold)
{
    const juce::ScopedLock lock (skinThumbnailsLock);
    // Set even if there is no timer yet, so that a later CreateControlSkinThumbnails respects the
    // hold.
    skinThumbnailsHeld = hold;

    if (skinThumbnailsTimer == nullptr)
        return;

    if (hold)
        skinThumbnailsTimer->stopTimer();
    else if (! thumbnailQueue.isEmpty())
        skinThumbnailsTimer->startTimer (thumbnailQueueInterval);
}

// One step of the queue. If A and C have current files and B has none, the first step takes A,
// draws B and stops; C waits for the next one. This gives the message loop a turn between
// drawings, which are the slow part.
void CMainInterface::ProcessSkinThumbnailsQueue()
{
    const juce::ScopedLock lock (skinThumbnailsLock);

    // A step may already be on its way when the hold is set. It leaves the queue as it is.
    if (skinThumbnailsHeld)
        return;

    // The record is looked up now: the library's arrays may have moved it since it was queued.
    auto findRecord = [this] (SkinObj* skin) -> TLoadedSkin*
    {
        // The result points into one of the arrays, so it must not be kept past a change to either
        // of them.
        for (auto* list : { &builtInSkins, &userSkins })
            for (auto& loaded : *list)
                if (skin != nullptr && loaded.skin == skin)
                    return &loaded;

        return nullptr;
    };

    // Thumbnails kept in current files are all taken in one step; at most one is drawn.
    while (! thumbnailQueue.isEmpty())
    {
        // The entry leaves the queue before the work is tried, so a skin that can't be drawn
        // doesn't come back again and again.
        auto* record = findRecord (thumbnailQueue.removeAndReturn (0));

        if (record == nullptr)
            continue;

        // A record that already has its thumbnail costs nothing and the loop goes on. Only a skin
        // without a current file reaches the drawing.
        if (record->thumbnail == nullptr && ! TakeSkinThumbnailFromFile (*record))
        {
            CreateControlSkinThumbnail (*record);
            break;
        }
    }

    if (! thumbnailQueue.isEmpty() && skinThumbnailsTimer != nullptr)
        skinThumbnailsTimer->startTimer (thumbnailQueueInterval);
}

// The kept file is tried first in either case; createNow decides just whether a skin without one
// is drawn here or queued.
void CMainInterface::LoadControlSkinThumbnail (TLoadedSkin& loaded, bool createNow)
{
    if (loaded.skin == nullptr)
        return;

    if (TakeSkinThumbnailFromFile (loaded))
        return;

    if (createNow)
        CreateControlSkinThumbnail (loaded);
    else
        thumbnailQueue.add (loaded.skin);
}

// Succeeds only if the kept file is at least as new as the skin: with a skin time of 5000 ms, a
// thumbnail of 5000 serves and one of 4999 doesn't. On false the record is unchanged and the
// caller draws or queues the skin.
bool CMainInterface::TakeSkinThumbnailFromFile (TLoadedSkin& loaded)
{
    if (loaded.skin == nullptr)
        return false;

    const juce::ScopedLock lock (skinLock);
    const auto file = GetFileNameForSkinThumbnail (*loaded.skin);

    // Equal times count as current: the file was written from this very skin file. Both times
    // are to the millisecond: a thumbnail drawn within the second its skin was written is current.
    if (! file.existsAsFile() || SkinObj::FileTimeOf (file.getFullPathName()) < loaded.skin->fileTime)
        return false;

    CImageWrapper picture;

    // A file that can't be read as a picture counts as missing, so the thumbnail is drawn again
    // and its file rewritten.
    if (! picture.LoadFromFile (file.getFullPathName(), false) || picture.GetImage() == nullptr)
        return false;

    // createCopy duplicates the pixels, so the thumbnail doesn't depend on the wrapper's picture,
    // which ends with this method.
    loaded.ReplaceThumbnail (std::make_unique<juce::Image> (picture.GetImage()->createCopy()));
    return true;
}

// Makes a temporary control of the kind that wears this skin and lets it draw the thumbnail into
// the record. False means no kind uses the skin type or the drawing failed, and then no file is
// written.
bool CMainInterface::CreateControlSkinThumbnail (TLoadedSkin& loaded)
{
    if (loaded.skin == nullptr)
        return false;

    const juce::ScopedLock lock (skinLock);

    // A control of no module: it takes no names or numbers from the document.
    const ScopedUndoSuspension quiet (this, true);
    // Declared after the undo suspension and so destroyed before it: the control's teardown is
    // still covered.
    std::unique_ptr<CEditableControl> drawer;

    // Horizontal slider skins are worn by a horizontal slider, which the kind table does not list.
    if (loaded.skin->skinType.equalsIgnoreCase ("horiz-slider"))
        drawer = std::make_unique<CEditableSlider> (korvaleObjects.get(), nullptr, false);

    // The null test makes the first matching kind win, and it also keeps the horizontal slider
    // made above.
    for (auto& kind : GetAllControlKinds())
        if (drawer == nullptr && juce::String (kind.skinType).equalsIgnoreCase (loaded.skin->skinType))
            drawer = CControlFactory::CreateControl (korvaleObjects.get(), kind.type, nullptr);

    if (drawer == nullptr || ! drawer->CreateSkinThumbnail (loaded, loaded.skin))
        return false;

    // The file is stored under the name TakeSkinThumbnailFromFile looks for, so the next start can
    // read it and skip the drawing.
    if (loaded.thumbnail != nullptr)
        WriteThumbnailFile (*loaded.thumbnail, GetFileNameForSkinThumbnail (*loaded.skin));

    return true;
}

// Deletes the user's skins and, if asked, the built-in ones. Whatever points at a skin has to go
// first: the ring and overlay thumbnails, then the queue entries.
void CMainInterface::ClearSkins (bool includeBuiltIn)
{
    // The ring and overlay lists point at the skins that go.
    DropKnobRingThumbnails (juce::Uuid::null());
    DropButtonOverlayThumbnails (juce::Uuid::null());

    const juce::ScopedLock lock (skinThumbnailsLock);

    auto clear = [this] (juce::Array<TLoadedSkin>& list)
    {
        for (auto& loaded : list)
        {
            // The queue holds raw pointers; an entry left behind would point at a deleted skin.
            thumbnailQueue.removeAllInstancesOf (loaded.skin);

            if (loaded.skin != nullptr)
                loaded.skin->UnloadSkin();

            delete loaded.skin;
            delete loaded.thumbnail;
        }

        list.clear();
    };

    if (includeBuiltIn)
        clear (builtInSkins);

    clear (userSkins);
}

// Tells the open module the name and id of each library skin and overlay. It has to run again
// after skins are reloaded, as OnSkinReplacementComplete does. Skins are registered without a
// picture, overlays with theirs.
void CMainInterface::SetModuleNameToIDResourceMapping()
{
    if (moduleDocument == nullptr)
        return;

    for (auto* list : { &builtInSkins, &userSkins })
        for (auto& loaded : *list)
            if (loaded.skin != nullptr)
                moduleDocument->RegisterResourceNameIDPair (loaded.skin->skinID.toString(), loaded.skin->skinName,
                                                            loaded.skin->skinType, nullptr);

    for (auto* overlay : buttonOverlays)
        moduleDocument->RegisterResourceNameIDPair (overlay->id.toString(), overlay->name, "overlay",
                                                    overlay->image.get());
}

// Adds a copy of the skin to the user's library under the given type. A skin without id or name,
// or an empty type, is refused before anything is registered.
void CMainInterface::AddUserSkin (const SkinObj& skin, const juce::String& type)
{
    if (skin.skinID.isNull() || skin.skinName.isEmpty() || type.isEmpty())
        return;

    if (moduleDocument != nullptr)
        moduleDocument->RegisterResourceNameIDPair (skin.skinID.toString(), skin.skinName, type, nullptr);

    auto copy = std::make_unique<SkinObj> (skin);
    // The given type replaces the one in the copy; the caller's skin is untouched.
    copy->skinType = type;
    TLoadedSkin loaded;
    loaded.skin = copy.release();
    // Drawn before the record is added, because add copies the record and the copy in the list
    // must hold the thumbnail pointer. If the drawing fails the skin is still added.
    CreateControlSkinThumbnail (loaded);
    userSkins.add (loaded);
}

// Takes over an edited skin file for the module and for the library. The file is first loaded into
// a separate object, so one that can't be read leaves both as they were.
void CMainInterface::HandleSkinEdit (juce::Uuid id, const juce::String& path)
{
    for (auto& loaded : userSkins)
    {
        if (loaded.skin == nullptr || loaded.skin->skinID != id)
            continue;

        SkinObj edited;

        // juce::Uuid() makes a new random id, whereas the reload further down passes the null one.
        if (! edited.LoadSkin (path, juce::Uuid()))
        {
            edited.UnloadSkin();
            return;
        }

        if (moduleDocument != nullptr)
            moduleDocument->ReplaceSkin (id, edited);

        // Ring thumbnails were made from the skin as it was before the edit, and so were the
        // overlay thumbnails of buttons and toggles below.
        if (loaded.skin->skinType == "knob")
            DropKnobRingThumbnails (id);

        if (loaded.skin->skinType == "button" || loaded.skin->skinType == "toggle")
            DropButtonOverlayThumbnails (id);

        loaded.ReplaceThumbnail (nullptr);

        // The same SkinObj is emptied and loaded again, so pointers to it, such as those in the
        // thumbnail queue, stay valid through the edit.
        loaded.skin->UnloadSkin();

        if (loaded.skin->LoadSkin (path, juce::Uuid::null()))
            LoadControlSkinThumbnail (loaded, true);

        edited.UnloadSkin();
    }
}

// Reloads the user's skins from disk. The order matters: the old ones are cleared, the new ones
// loaded, their names registered with the module, and only then are thumbnails queued.
void CMainInterface::OnSkinReplacementComplete()
{
    // Read before ClearSkins takes entries out of the queue. It is also true if just user skins
    // were waiting; built-in skins that have their thumbnails are then passed over without work.
    bool stillQueued;
    {
        const juce::ScopedLock lock (skinThumbnailsLock);
        stillQueued = ! thumbnailQueue.isEmpty();
    }

    ClearSkins (false);
    LoadSkins (false, GetUserSkinsFolder());
    SetModuleNameToIDResourceMapping();

    // The queue is emptied below: built-in skins it still held are queued again.
    CreateControlSkinThumbnails (stillQueued);
    CGlobalsServer::OnSkinReplacementComplete();
}

//==============================================================================
// Button overlays.

juce::File CMainInterface::GetUserOverlaysFolder()
{
    return GetDefaultProjectsFolder().getChildFile ("resources").getChildFile ("overlays");
}

juce::File CMainInterface::GetOverlayIDsFile()
{
    return PlatformPaths::GetUserApplicationDataFolder()
        .getChildFile ("Korvale Module Designer")
        .getChildFile ("overlay IDs.settings");
}

// Lists the overlay pictures of the designer and of the user, giving each the id stored under its
// file name in the settings file. SaveAndClearButtonOverlays writes the ids back, so an overlay
// keeps its id from one run to the next.
void CMainInterface::LoadButtonOverlays()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "overlay IDs";
    options.filenameSuffix = "settings";
    options.folderName = "Korvale Module Designer";
    options.osxLibrarySubFolder = "Application Support";
    // Keys are file names and keep their case: "Play.svg" and "play.svg" are separate entries.
    options.ignoreCaseOfKeyNames = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    options.processLock = nullptr;
    overlayIDsFile = std::make_unique<juce::PropertiesFile> (GetOverlayIDsFile(), options);

    buttonOverlays.clear();
    const juce::File folders[] = { GetResourcesRootFolder().getChildFile ("buttons").getChildFile ("labels"),
                                   GetUserOverlaysFolder() };

    // Pass 0 takes the designer's own labels, pass 1 the user's overlays. This order gives the
    // built-in ones precedence when names clash.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (auto* pattern : { "*.svg", "*.png", "*.jpg" })
        {
            auto files = folders[pass].findChildFiles (juce::File::findFiles, false, pattern);
            files.sort();

            for (auto& file : files)
            {
                // The extension is part of the comparison: a user's "play.svg" gives way to a
                // built-in "Play.svg", but a user's "play.png" is taken.
                auto taken = std::any_of (buttonOverlays.begin(), buttonOverlays.end(),
                                          [&file] (const TButtonOverlay* o)
                                          { return o->name.equalsIgnoreCase (file.getFileName()); });

                if (pass == 1 && taken)
                    continue;

                auto overlay = std::make_unique<TButtonOverlay>();
                overlay->fileName = file.getFullPathName();
                overlay->name = file.getFileName();
                overlay->isUserOverlay = pass == 1;
                const auto stored = overlayIDsFile->getValue (overlay->name);
                // A file without a stored id gets a new random one, which lasts beyond this run
                // only once it has been saved.
                overlay->id = stored.isNotEmpty() ? juce::Uuid (stored) : juce::Uuid();

                // An overlay whose picture can't be added to the resources is left out, and its
                // record is freed here.
                if (ResourceManager::GetInstance()->AddResource (overlay->fileName, overlay->id) != nullptr)
                    buttonOverlays.add (overlay.release());
            }
        }
    }
}

// Stores the ids, releases the pictures and empties the list, in that order, since the first two
// steps read the records. Overlays marked pickedFromFile get no stored id.
void CMainInterface::SaveAndClearButtonOverlays()
{
    if (overlayIDsFile != nullptr)
    {
        for (auto* overlay : buttonOverlays)
            if (! overlay->pickedFromFile)
                overlayIDsFile->setValue (overlay->name, overlay->id.toString());

        // Saved here explicitly and not left to the delayed save of 3000 ms, so that a failure can
        // be logged.
        if (overlayIDsFile->needsToBeSaved() && ! overlayIDsFile->saveIfNeeded())
            WriteLogLine ("Could not save the overlay ids to " + overlayIDsFile->getFile().getFullPathName());
    }

    for (auto* overlay : buttonOverlays)
        ResourceManager::GetInstance()->UnloadResource (overlay->id);

    buttonOverlays.clear();
}

//==============================================================================
// Control sets.

juce::File CMainInterface::GetUserControlSetsFolder()
{
    return GetDefaultProjectsFolder().getChildFile ("control sets");
}

// Also makes the folder if needed. If that fails, the path is still returned and the later save
// reports the failure. A null set gives an empty path, which AddControlSet takes as nothing to
// save.
juce::String CMainInterface::GenerateFileNameForControlSet (CControlSet* set)
{
    if (set == nullptr)
        return {};

    auto folder = GetUserControlSetsFolder();

    if (! folder.isDirectory() && folder.createDirectory().failed())
        WriteLogLine ("GenerateFileNameForControlSet: could not make " + folder.getFullPathName());

    return folder.getFullPathName() + "/" + CreateLegalFileName (set->setName) + ".ctrlSet";
}

// Reads the user's sets and adds them in name order, so the palette receives them sorted.
void CMainInterface::LoadControlSets()
{
    CControlSetPointerComparator comparator;
    juce::Array<CControlSet*> sorted;

    for (auto& file : GetUserControlSetsFolder().findChildFiles (juce::File::findFiles, false, "*.ctrlSet"))
    {
        std::unique_ptr<CControlSet> set;

        // A file of 1000000 bytes gets a record by its path alone, one of 999999 is read now. The
        // contents of a big set come with the first Load, in AddControlSetToModule or
        // RenameControlSet.
        if (file.getSize() > largestSetReadAtStart)
        {
            set = std::make_unique<CControlSet> (file.getFullPathName(), korvaleObjects.get(), this);
        }
        else
        {
            set = std::make_unique<CControlSet>();

            // An unreadable small file is skipped here, while a big one shows its trouble only on
            // first use.
            if (! set->LoadFromFile (file.getFullPathName(), korvaleObjects.get(), this))
                continue;
        }

        sorted.addSorted (comparator, set.release());
    }

    // If two files hold sets of the same name, the later one replaces the earlier in the list.
    // Nothing is saved, so both files stay on disk.
    for (auto* set : sorted)
        AddControlSet (set, true, false);
}

bool CMainInterface::DoesControlSetExist (juce::Uuid id) const
{
    for (auto* set : controlSets)
        if (set->setID == id)
            return true;

    return false;
}

// Looks for an equal name first and then for an equal legal form, because sets are stored in files
// named after them: with a set "A:B" present, "A/B" counts as existing too.
bool CMainInterface::DoesControlSetExist (const juce::String& name) const
{
    for (auto* set : controlSets)
        if (set->setName.equalsIgnoreCase (name))
            return true;

    auto legal = FrameworkLegalName (name);

    // An empty legal form is no basis for comparison; names without one would otherwise all seem
    // equal.
    if (legal.isEmpty())
        return false;

    for (auto* set : controlSets)
        if (auto other = FrameworkLegalName (set->setName); other.isNotEmpty() && other.equalsIgnoreCase (legal))
            return true;

    return false;
}

juce::String CMainInterface::GetControlSetName (juce::Uuid id) const
{
    for (auto* set : controlSets)
        if (set->setID == id)
            return set->setName;

    return {};
}

// Takes ownership of newSet on every path: a refused set is deleted here, so the caller must not
// use the pointer afterwards unless it knows the set was added.
void CMainInterface::AddControlSet (CControlSet* newSet, bool replaceSameName, bool save)
{
    std::unique_ptr<CControlSet> set (newSet);

    if (set == nullptr || set->setName.isEmpty() || FrameworkLegalName (set->setName).isEmpty())
        return;

    auto replaced = false;
    juce::File replacedFile;

    if (replaceSameName)
        for (auto* old : controlSets)
            if (old->setName.equalsIgnoreCase (set->setName))
            {
                // The new set takes over the old one's id. The palette finds its rows by id, so
                // the existing row stands for the new set and none is added below.
                set->setID = old->setID;

                // The path is remembered before the old record is deleted, because its file is
                // removed only at the very end.
                if (old->filePath.isNotEmpty())
                    replacedFile = juce::File (old->filePath);

                // This deletes the old set and shifts the array being walked, so the loop has to
                // end right after it.
                controlSets.removeObject (old);
                replaced = true;
                break;
            }

    auto* added = controlSets.add (set.release());

    if (! replaced && controlsPane != nullptr)
        controlsPane->AddControlSet (added);

    if (! save)
        return;

    auto path = GenerateFileNameForControlSet (added);

    if (path.isEmpty())
        return;

    if (! added->Save (path, korvaleObjects.get(), this))
    {
        // A failed save is reported only for a set that has controls; an empty one fails without a
        // message. In both cases the replaced set's file stays.
        if (! added->controls.isEmpty())
            DialogLayer::ShowModal (DialogLayer::MakeMessageBox (
                DialogLayer::Icon::warning, juce::translate ("control set save failed title"),
                juce::translate ("control set save failed body").replace ("%CONTROL_SET_NAME%", added->setName),
                { juce::translate ("OK") }));

        return;
    }

    // The replaced set's file goes once the new one is written (a set saved under another case
    // of its name has another file).
    if (replacedFile.existsAsFile() && replacedFile != juce::File (path))
        replacedFile.deleteFile();
}

// Places copies of a set's controls in the module so that the group's top left corner lands on the
// given position, then links them to each other.
void CMainInterface::AddControlSetToModule (const juce::String& name, juce::Point<int> position)
{
    if (name.isEmpty() || moduleDocument == nullptr)
        return;

    CControlSet* set = nullptr;

    for (auto* candidate : controlSets)
        if (candidate->setName.equalsIgnoreCase (name))
        {
            set = candidate;
            break;
        }

    // A big set not read at start is loaded here. All the checks come before the undo transaction,
    // so a refused call doesn't begin one.
    if (set == nullptr || (! set->loaded && ! set->Load()) || set->controls.isEmpty())
        return;

    auto* undo = GetUndoManager (false);
    BeginUndoTransaction (juce::translate ("add.control.set"));

    // Starts above any real coordinate, so the first control always lowers it. The loop ends with
    // the top left corner of the whole group.
    int left = 999999999, top = 999999999;

    for (auto* control : set->controls)
    {
        left = juce::jmin (left, LeadingInteger (control->controlTree.getProperty (CEditableControl::idLeft)));
        top = juce::jmin (top, LeadingInteger (control->controlTree.getProperty (CEditableControl::idTop)));
    }

    auto& module = *moduleDocument;
    juce::Array<CEditableControl*> added;

    for (auto* stored : set->controls)
    {
        auto& tree = stored->controlTree;
        // Keeps the distances within the group: lefts of 40 and 100 give a smallest left of 40, so
        // with position.x at 300 the controls land at 300 and 360.
        juce::Point<int> target (LeadingInteger (tree.getProperty (CEditableControl::idLeft)) - left + position.x,
                                 LeadingInteger (tree.getProperty (CEditableControl::idTop)) - top + position.y);
        // Copying a ValueTree gives a second handle on the same data, not a separate tree.
        juce::ValueTree saved (tree);
        auto* control = module.AddControl (stored->controlKind, target, true, &saved, false, false, false);

        // A control that can't be made is skipped; the others are still placed and linked.
        if (control == nullptr)
            continue;

        control->SetTopLeftPos (target.x, target.y, undo);
        // The stored names may already be in use in this module, for instance if the same set is
        // added twice.
        module.MakeStoredControlNamesUnique (*control);

        // Links the stored controls kept from their old module mean nothing here.
        while (control->linkedControlsTree.getNumProperties() > 0)
            control->linkedControlsTree.removeProperty (control->linkedControlsTree.getPropertyName (0), nullptr);

        added.add (control);
    }

    // Links in both directions, one call for each ordered pair: three controls take six calls. A
    // single control has nothing to link to.
    if (added.size() >= 2)
        for (auto* a : added)
            for (auto* b : added)
                if (a != b)
                    a->LinkToControl (b, false);

    module.UpdateZOrderStuffToMatchControlsArray (undo);

    // Each call puts its control on top of the ones before, so the components end up stacked in
    // the order of the array, the last one uppermost.
    for (auto* control : module.controls)
        if (control->component != nullptr)
            control->component->toFront (false);

    // Has to follow the loop above, which would otherwise leave the selection frames behind the
    // controls.
    module.selectionRectLayer.toFront (false);
}

// Removes the set's file, its row in the palette and the record itself. An unknown id is just
// logged.
void CMainInterface::DeleteControlSet (juce::Uuid id)
{
    for (auto* set : controlSets)
        if (set->setID == id)
        {
            if (juce::File file (set->filePath); set->filePath.isNotEmpty() && file.existsAsFile())
                file.deleteFile();

            if (controlsPane != nullptr)
                controlsPane->GetList().RemoveItem (id);

            // Comes last because it deletes the set whose path was needed above. The array has
            // changed by then, so the method returns without going on with the loop.
            controlSets.removeObject (set);
            return;
        }

    WriteLogLine ("CMI::DeleteControlSet: returning, couldn't find control set to delete");
}

// Renames a set by saving it under the new name and then removing the old file. The palette is
// refilled at the end, because a new name can change the set's place in the order.
void CMainInterface::RenameControlSet (juce::Uuid id, const juce::String& newName)
{
    CControlSet* set = nullptr;

    for (auto* candidate : controlSets)
        if (candidate->setID == id)
            set = candidate;

    if (set == nullptr)
    {
        WriteLogLine ("CMI::RenameControlSet: returning, can't find control set to rename to " + newName);
        return;
    }

    // A set whose file no longer reads keeps its file: the rename would leave nothing to save.
    if (! set->loaded && ! set->Load())
    {
        WriteLogLine ("CMI::RenameControlSet: could not read " + set->filePath + "; not renamed");
        return;
    }

    auto oldPath = set->filePath;
    auto oldName = set->setName;
    // The name is set before the path is made, as GenerateFileNameForControlSet reads it from the
    // set.
    set->setName = newName;
    auto newPath = GenerateFileNameForControlSet (set);

    // The new file is written before the old one goes, so that a failed save loses nothing.
    if (! set->Save (newPath, korvaleObjects.get(), this))
    {
        // Puts the old name back, so that the record again agrees with the file that is still on
        // disk.
        set->setName = oldName;
        DialogLayer::ShowModal (DialogLayer::MakeMessageBox (
            DialogLayer::Icon::warning, juce::translate ("control set save failed title"),
            juce::translate ("control set save failed body").replace ("%CONTROL_SET_NAME%", newName),
            { juce::translate ("OK") }));
        return;
    }

    // The paths may be equal, for instance if the new name differs only in case on a system that
    // ignores case in file names. Deleting the old file would then delete the one just written.
    if (juce::File old (oldPath); oldPath.isNotEmpty() && old.existsAsFile() && old != juce::File (newPath))
        old.deleteFile();

    if (controlsPane == nullptr)
        return;

    // All rows are taken out and added again in sorted order, since AddControlSet on the palette
    // is given no position.
    for (auto* other : controlSets)
        controlsPane->GetList().RemoveItem (other->setID);

    juce::Array<CControlSet*> sorted;
    CControlSetPointerComparator comparator;

    for (auto* other : controlSets)
        sorted.addSorted (comparator, other);

    for (auto* other : sorted)
        controlsPane->AddControlSet (other);
}

//==============================================================================
juce::String CMainInterface::GetNameOfButtonOverlay (juce::Uuid id)
{
    // The interface's own list is asked first and the base class only after it.
    // GetFileNameOfButtonOverlay below does it the other way round.
    for (auto* overlay : buttonOverlays)
        if (overlay->id == id)
            return overlay->name;

    return CGlobalsServer::GetNameOfButtonOverlay (id);
}

juce::String CMainInterface::GetFileNameOfButtonOverlay (juce::Uuid id)
{
    if (auto name = CGlobalsServer::GetFileNameOfButtonOverlay (id); name.isNotEmpty())
        return name;

    for (auto* overlay : buttonOverlays)
        if (overlay->id == id)
            return overlay->fileName;

    return {};
}

// Accepts either the overlay's name or its full file path, ignoring case. The null id means that
// no overlay matches.
juce::Uuid CMainInterface::GetUUIDOfButtonOverlay (const juce::String& name, bool countUse)
{
    for (auto* overlay : buttonOverlays)
    {
        if (! overlay->name.equalsIgnoreCase (name) && ! overlay->fileName.equalsIgnoreCase (name))
            continue;

        auto* resources = ResourceManager::GetInstance();

        // Makes sure the picture is registered before its id is handed out; countUse is passed on
        // to the resource manager.
        if (resources->FindResource (overlay->id, countUse) == nullptr)
        {
            WriteLogLine ("GetUUIDOfButtonOverlay: adding resource that should have already been added, <" + name +
                          ">, id = <" + overlay->id.toString() + ">");
            resources->AddResource (overlay->fileName, overlay->id);
        }

        return overlay->id;
    }

    return juce::Uuid::null();
}

// Takes ownership and ignores null. The picture is not registered with the resource manager here;
// GetUUIDOfButtonOverlay does that on a lookup if it is still missing.
void CMainInterface::AddButtonOverlay (std::unique_ptr<TButtonOverlay> overlay)
{
    if (overlay != nullptr)
        buttonOverlays.add (overlay.release());
}

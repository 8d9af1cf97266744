// The pictures of knob skins wearing each dial ring, kept for the run and in files between runs.
#include "KnobRingThumbnailWriterThread.h"
#include "MainInterface.h"
#include "components/SkinObj.h"
#include "core/ImageDataCheck.h"
#include "designer_controls/EditableKnob.h"
#include "prefs/AtomicFile.h"
#include "prefs/LogLine.h"
#include "prefs/PlatformPaths.h"

// Builds the pictures of one knob skin wearing each loaded ring skin and keeps them in
// knobRingThumbnails, so a later request for the same skin ID gets the finished list. For each
// ring, GetKnobRingSkinThumbnails takes a PNG from disk if it is no older than either skin, and
// otherwise paints one with a temporary knob. Newly drawn pictures lead to the knob's skin ID
// being queued for the writer thread. skinThumbnailsLock guards the lists and the queue, and
// DropKnobRingThumbnails frees the lists again.
bool CMainInterface::WriteThumbnailFile (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid() || file == juce::File())
        return false;

    file.getParentDirectory().createDirectory();
    // Encoding into memory first means a failed encode returns before the target file is touched.
    juce::MemoryOutputStream png;

    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return false;

    return AtomicFile::Write (file, [&png] (juce::OutputStream& out)
                              { return out.write (png.getData(), png.getDataSize()); });
}

// Gives one folder per knob skin and one PNG per ring inside it. The skin IDs in both names keep
// skins with the same name apart. If either name ends up empty the result is an empty File, which
// WriteThumbnailFile refuses.
juce::File CMainInterface::GetFileNameForKnobRingSkinThumbnail (const SkinObj& knobSkin, const SkinObj& ringSkin)
{
    auto knobFolder =
        PlatformPaths::MakeLegalFileName (CreateLegalFileName (knobSkin.skinName) + "-" + knobSkin.skinID.toString());
    auto name = PlatformPaths::MakeLegalFileName (ringSkin.skinType + "-" + CreateLegalFileName (ringSkin.skinName) +
                                                  "-" + ringSkin.skinID.toString() + ".png");

    if (knobFolder.isEmpty() || name.isEmpty())
        return {};

    return PlatformPaths::GetConfinedChild (GetSkinThumbnailsFolder().getChildFile ("knob rings"),
                                            knobFolder + "/" + name);
}

// The returned pointer refers to a list held in knobRingThumbnails, so it must not be used after
// DropKnobRingThumbnails has removed that list. Null means the knob control does not take this
// skin type or came out without a size.
juce::Array<TLoadedSkin>* CMainInterface::GetKnobRingSkinThumbnails (SkinObj& knobSkin)
{
    JUCE_ASSERT_MESSAGE_THREAD

    {
        const juce::ScopedLock lock (skinThumbnailsLock);

        for (auto* list : knobRingThumbnails)
            if (list->knobSkin != nullptr && list->knobSkin->skinID == knobSkin.skinID)
                return &list->ringThumbnails;
    }

    auto started = juce::Time::getMillisecondCounter();
    const ScopedUndoSuspension quiet (this, true);

    juce::Array<SkinObj*> rings;

    for (auto* library : { &builtInSkins, &userSkins })
        for (auto& loaded : *library)
            if (loaded.skin != nullptr && loaded.skin->skinType == "dial-ring")
                rings.add (loaded.skin);

    CEditableKnob knob (korvaleObjects.get(), this);

    if (! knob.WantSkinsOfType (knobSkin.skinType))
        return nullptr;

    knob.LoadControlSkin (knobSkin.skinID);
    auto fitted = CEditableControl::ThumbnailSize ({ knob.getWidth(), knob.getHeight() }, &knobSkin, 100, 100);
    knob.setSize (fitted.x, fitted.y);

    if (knob.getWidth() < 1 || knob.getHeight() < 1)
        return nullptr;

    auto list = std::make_unique<TKnobRingThumbnails>();
    list->knobSkin = &knobSkin;
    auto drewAny = false;

    for (auto* ring : rings)
    {
        TLoadedSkin element;
        element.skin = ring;
        auto file = GetFileNameForKnobRingSkinThumbnail (knobSkin, *ring);
        auto fileTime = file.existsAsFile() ? SkinObj::FileTimeOf (file.getFullPathName()) : 0;

        // With the ring at 200, the knob skin at 300 and the file at 250, the file is stale and
        // the picture is redrawn; at 300 it would be used. A missing file has time 0, and one that
        // fails to decode also falls through to drawing.
        if (fileTime > 0 && fileTime >= ring->fileTime && fileTime >= knobSkin.fileTime)
            if (auto picture = DecodeImageFile (file); picture.isValid())
                element.ReplaceThumbnail (std::make_unique<juce::Image> (picture));

        if (element.thumbnail == nullptr)
        {
            // One knob serves all rings, so each pass sets the ring ID again. The null undo
            // manager keeps these changes out of undo.
            knob.controlTree.setProperty (CEditableKnob::hasKnobRing, true, nullptr);
            knob.propertyPanelTree.setProperty (CEditableKnob::knobRingSkinUUID, ring->skinID.toString(), nullptr);
            knob.UpdateDialSkin (true);

            // One pose for every picture: half-way, the ring lit from the start of the travel.
            knob.knobAdjustsRing = true;
            knob.ringLevelsFromCenter = false;
            // The range comes before the value, since a slider clips its value to the current
            // range.
            knob.setRange (0.0, 1.0, 0.0);
            knob.setDoubleClickReturnValue (true, 0.5);
            knob.setValue (0.5, juce::dontSendNotification);

            auto picture = std::make_unique<juce::Image> (juce::Image::ARGB, juce::jmax (1, knob.getWidth()),
                                                          juce::jmax (1, knob.getHeight()), true);
            {
                juce::Graphics g (*picture);
                knob.paint (g);
            }

            element.ReplaceThumbnail (std::move (picture));
            element.needsWriting = true;
            drewAny = true;
        }

        list->ringThumbnails.add (element);
    }

    list->ringThumbnails.sort();
    // Taken before release() empties the unique_ptr.
    auto* result = &list->ringThumbnails;

    {
        const juce::ScopedLock lock (skinThumbnailsLock);
        knobRingThumbnails.add (list.release());
    }

    WriteLogLine ("creating knob ring thumbnails took " +
                  juce::String ((int) (juce::Time::getMillisecondCounter() - started)) + " ms");

    if (drewAny && ! knobSkin.skinID.isNull())
    {
        const juce::ScopedLock lock (skinThumbnailsLock);

        if (knobRingWriterThread == nullptr)
            knobRingWriterThread = std::make_unique<CKnobRingThumbnailWriterThread> (this);

        // Queued before the thread starts, so it finds the entry; startThread does nothing if the
        // thread is already running.
        knobRingWriteQueue.add (knobSkin.skinID);
        knobRingWriterThread->startThread();
    }

    return result;
}

// A null ID drops every list, including those without a knob skin; otherwise only lists for that
// skin go.
void CMainInterface::DropKnobRingThumbnails (juce::Uuid knobSkinId)
{
    const juce::ScopedLock lock (skinThumbnailsLock);

    // Runs backwards so that removing an entry does not shift those still to be visited.
    for (int i = knobRingThumbnails.size(); --i >= 0;)
    {
        auto* list = knobRingThumbnails[i];

        if (! knobSkinId.isNull() && (list->knobSkin == nullptr || list->knobSkin->skinID != knobSkinId))
            continue;

        // The elements hold their pictures by raw pointer, so these are deleted before the list
        // goes.
        for (auto& element : list->ringThumbnails)
            delete element.thumbnail;

        knobRingThumbnails.remove (i);
    }
}

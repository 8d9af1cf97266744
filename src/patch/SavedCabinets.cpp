/*
 * Saves a cabinet as a file in the local product folder and adds it back to the rack from there.
 * Saving nests two trees: the cabinet and its cables are serialized first, and those bytes become
 * the data property of a product tree with name, category and picture. Loading unwraps them from
 * the outside in. The dialog works in two steps that share pendingSaveCabinetId and
 * pendingSaveCabinetName: ShowSaveCabinetDialog sets them up and SavePendingCabinet saves once a
 * name is there.
 */
#include "Cabinet.h"
#include "CabinetMgr.h"
#include "CableMgr.h"
#include "core/BoundedFile.h"
#include "core/ValueTreeDataCheck.h"
#include "prefs/LogLine.h"
#include "store/KorvaleWeb.h"

namespace
{
/** The picture of the cabinet as wide as its modules reach, 100 pixels high. */
juce::Image CabinetPicture (Cabinet& cabinet)
{
    const int width = cabinet.getWidth(), height = cabinet.getHeight();

    if (height <= 0)
        return {};

    // Narrowed or widened just for the snapshot and set back below. A cabinet 400 high and brought
    // to 800 wide gets scale 0.25 and a picture of 200 by 100.
    cabinet.setSize (juce::jmax (1, cabinet.GetMinWidth (true)), height);
    const float scale = 100.0f / (float) height;
    auto picture = cabinet.createComponentSnapshot (cabinet.getLocalBounds(), true, scale);
    cabinet.setSize (width, height);
    return picture;
}

juce::MemoryBlock PngOf (const juce::Image& picture)
{
    juce::MemoryOutputStream png;

    if (picture.isValid())
    {
        juce::PNGImageFormat format;

        if (! format.writeImageToStream (picture, png))
            return {};
    }

    return png.getMemoryBlock();
}

/** Writes the bytes through a temporary file in the same folder that then replaces the file. */
bool WriteAtomically (const juce::File& file, const juce::MemoryBlock& bytes)
{
    juce::TemporaryFile temporary (file);

    if (! temporary.getFile().replaceWithData (bytes.getData(), bytes.getSize()))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

bool CabinetMgr::SaveCabinetToCatalog (Cabinet* cabinet, juce::String name, juce::String category, bool withCables)
{
    if (cabinet == nullptr || name.trim().isEmpty())
        return false;

    // Off while the cabinet and cables are written, on again below; a return between the two would
    // leave it off.
    bSaveBusAssignments = false;
    juce::ValueTree saved ("SavedCabinet"), cabinetTree ("cabinet");
    // Attached while still empty: a ValueTree shares its data, so what is filled in later shows in
    // saved too.
    saved.appendChild (cabinetTree, nullptr);
    cabinet->SaveToPresetTree (cabinetTree);
    const auto picture = CabinetPicture (*cabinet);

    if (withCables)
    {
        juce::ValueTree cablesTree ("cables");
        saved.appendChild (cablesTree, nullptr);
        cableMgr->SaveToPresetTree (cablesTree, cabinet, nullptr);
    }

    juce::MemoryOutputStream data;
    saved.writeToStream (data);
    bSaveBusAssignments = true;

    if (data.getDataSize() == 0)
        return false;

    auto& catalog = KorvaleWeb::GetInstance()->GetCatalog();
    // Held to the end of the method, so writing the file and replacing the catalog entry happen as
    // one step for other users of the lock.
    const juce::ScopedLock sl (catalog.lock);
    const juce::File folder (catalog.GetLocalProductFolder ("cabinets", false));
    folder.createDirectory();

    // The name is the user's: made a legal file name, it can only name a file in the folder.
    const auto file = SavedCabinetFile (name);

    if (file.getParentDirectory() != folder || file.getFileName() == ".cabinet")
        return false;

    juce::ValueTree product ("localProduct");
    product.setProperty ("data", data.getMemoryBlock(), nullptr);
    product.setProperty ("category", category, nullptr);
    product.setProperty ("name", name, nullptr);
    product.setProperty ("productType", "cabinets", nullptr);
    const auto png = PngOf (picture);

    if (png.getSize() > 0)
        product.setProperty ("image", png, nullptr);

    juce::MemoryOutputStream fileBytes;
    product.writeToStream (fileBytes);

    if (! WriteAtomically (file, fileBytes.getMemoryBlock()))
    {
        WriteLogLine ("The saved cabinet could not be written: " + file.getFullPathName());
        return false;
    }

    TCatItem existing;

    // Saving under an existing name replaces the file, so its old entries go before the new one is
    // added.
    for (int index; (index = catalog.GetItemByFilePath (file.getFullPathName(), existing)) >= 0;)
        catalog.RemoveItemAt (index);

    TCatItem item;
    item.productID = juce::Uuid().toString();
    item.name = name;
    item.productType = "cabinets";
    item.category = category;
    item.filePath = file.getFullPathName();
    item.bOwnedByUser = true;
    item.isNewProduct = true;
    item.localProduct = true;
    item.acquiredDate = juce::Time::getCurrentTime();

    if (png.getSize() > 0)
    {
        item.imageID = juce::Uuid().toString();
        const juce::File pictures (catalog.GetPictureFolder());
        pictures.createDirectory();

        // A picture that cannot be written costs just the picture: the image id is dropped and the
        // save goes on.
        if (! WriteAtomically (pictures.getChildFile (item.imageID + ".png"), png))
            item.imageID = {};
    }

    if (category.isNotEmpty() && ! catalog.savedCabinetCategories.contains (category))
        catalog.savedCabinetCategories.add (category);

    catalog.AddItem (item);
    catalog.sendActionMessage ("catalogLocalUpdate");
    return true;
}

bool CabinetMgr::AddCabinetFromCatalog (TCatItem& item)
{
    const juce::File file (item.filePath);

    juce::MemoryBlock bytes;

    if (item.filePath.isEmpty() || BoundedFile::Read (file, (size_t) maxSavedCabinetBytes, bytes).failed())
        return false;

    // Both trees come from outside: each is checked before the framework reads it.
    const auto product = ValueTreeDataCheck::ReadWhole (bytes.getData(), bytes.getSize());

    if (! product.isValid() || ! product.hasType ("localProduct"))
        return false;

    // Null when the property is absent or not binary.
    const auto* data = product["data"].getBinaryData();

    if (data == nullptr)
        return false;

    const auto saved = ValueTreeDataCheck::ReadWhole (data->getData(), data->getSize());
    const auto cabinetTree = saved.getChildWithName ("cabinet");

    if (! saved.isValid() || ! cabinetTree.isValid())
        return false;

    // Begun after the checks, so a rejected file leaves no cabinet and no undo step.
    undoManager.beginNewTransaction ("Add Saved Cabinet");
    auto* cabinet = Add (-1, true);

    if (cabinet == nullptr)
        return false;

    // One table goes through both loads, cabinet first, so that the cables can be matched with ids
    // noted there.
    juce::StringPairArray idTable (true);
    cabinet->LoadFromPresetTree (cabinetTree, &idTable, true);

    if (const auto cablesTree = saved.getChildWithName ("cables"); cablesTree.isValid())
        cableMgr->LoadFromPresetTree (cablesTree, &idTable, true);

    return true;
}

//==============================================================================
juce::File CabinetMgr::SavedCabinetFile (const juce::String& name)
{
    const juce::File folder (KorvaleWeb::GetInstance()->GetCatalog().GetLocalProductFolder ("cabinets", false));
    // Names that differ just in illegal characters share a file: A/B and AB both give AB.cabinet.
    return folder.getChildFile (juce::File::createLegalFileName (name + ".cabinet"));
}

void CabinetMgr::ShowSaveCabinetDialog (Cabinet* cabinet, juce::Point<int>)
{
    if (cabinet == nullptr)
        return;

    // The id is kept, not the pointer, since the cabinet may be gone when the answer comes.
    pendingSaveCabinetId = cabinet->serialID;
    pendingSaveCabinetName.clear();
    DoMsgBoxWithEdit ("save_cabinet", TRANS ("Save Cabinet"), TRANS ("Choose a name for this cabinet."),
                      SafeMsgDialog::NoIcon, (int) cabinet->serialID, TRANS ("Save"));
}

void CabinetMgr::SavePendingCabinet()
{
    auto* cabinet = GetCabinet (pendingSaveCabinetId);

    if (cabinet == nullptr)
        return;

    if (! SaveCabinetToCatalog (cabinet, pendingSaveCabinetName, {}, true))
    {
        const auto name = pendingSaveCabinetName;
        // The message is shown later from the message loop, when the manager may no longer exist;
        // the name is copied for the same delay.
        juce::Component::SafePointer<CabinetMgr> manager (this);
        juce::MessageManager::callAsync (
            [manager, name]
            {
                if (manager != nullptr)
                    manager->DoMsgBox ("save_cabinet_failed", TRANS ("Save Cabinet"),
                                       TRANS ("The cabinet could not be saved:") + " " + name,
                                       SafeMsgDialog::WarningIcon, false);
            });
    }
}

/*
 * Connects a picture file with the control that shows it. A chosen file, an undo or redo, and a
 * load from a saved tree all end in UpdateImageFile, which swaps the loaded resource, records the
 * file in the control tree and shows the picture. The newImage flag separates a fresh choice,
 * which also stores bytes, ratio and size, from a reload, which leaves those alone. ImageUUID
 * names the resource the control holds, which is given up on replacement and destruction. The
 * property panel is refreshed later by a one-shot timer.
 */
#include "EditableImage.h"
#include "ControlCodeFormat.h"
#include "ImageControlFiles.h"
#include "components/KorvResource.h"
#include "components/ResourceManager.h"
#include "core/BoundedFile.h"
#include "core/ImageDataCheck.h"
#include "designer_ui/ImageWrapper.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/mdUtilities.h"
#include "document/EditableModule.h"

const juce::Identifier CEditableImage::imageFullPath ("imageFullPath");
const juce::Identifier CEditableImage::imageFileName ("imageFileName");
const juce::Identifier CEditableImage::imageBuffer ("imageBuffer");
const juce::Identifier CEditableImage::ImageUUID ("imageUUID");
const juce::Identifier CEditableImage::aspectRatioKey ("aspectRatio");
const juce::Identifier CEditableImage::undoSetImageBegin ("undoSetImageBegin");
const juce::Identifier CEditableImage::undoSetImageEnd ("undoSetImageEnd");

CEditableImage::CEditableImage (CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeImage, server != nullptr ? server->GetKorvaleObjectStuff() : nullptr, false)
{
    SetDefaultSize (50, 50, nullptr, true);
    setSize (50, 50);
    controlTree.setProperty (imageFileName, juce::String(), nullptr);
    controlTree.setProperty (ImageUUID, juce::String(), nullptr);
    controlTree.setProperty (aspectRatioKey, 1.0, nullptr);
    // Both counters start equal, and each recorded picture change raises both to the same next
    // number.
    controlTree.setProperty (undoSetImageBegin, 1, nullptr);
    controlTree.setProperty (undoSetImageEnd, 1, nullptr);
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
}

CEditableImage::~CEditableImage()
{
    stopTimer();

    // The control gives back the resource it still holds; a null id means that it holds none.
    if (auto id = KorvResource::IdFromText (controlTree.getProperty (ImageUUID).toString()); ! id.isNull())
        ResourceManager::GetInstance()->UnloadResource (id);
}

//==============================================================================
void CEditableImage::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);

    auto* row = new CImageFileChooserButtonPropertyComponent (
        juce::translate ("props.image"), propertyPanelTree.getProperty (imageFullPath).toString(),
        propertyPanelTree.getProperty (imageFileName).toString(), juce::translate ("dialog.selectImage"), juce::Uuid(),
        juce::translate ("props.tooltip.image"));
    row->SetStartFolder (ImageControlFiles::LastImageFolder (*this));
    row->addListener (this);
    rows.add (row);

    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

juce::String CEditableImage::GenerateNewStatement() const
{
    return ControlCode::FillNames ("%VARIABLE_NAME% = new KorvaleImage( \"%NAME%\", \"%DISPLAY_NAME%\", this, false );",
                                   *this);
}

int CEditableImage::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    // Escaped because a quote or backslash in the file name would otherwise break the Java string
    // literal.
    auto fileName = EscapeJavaStringText (controlTree.getProperty (imageFileName).toString());
    return ControlCode::WriteLines (
        *this, editor, line,
        { { imageLineKey, ControlCode::WithVariableName ("%VARIABLE_NAME%.SetCurrentImage( \"%IMAGE_NAME%\" );", *this)
                              .replace ("%IMAGE_NAME%", fileName) } });
}

void CEditableImage::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    RewriteCustomInitializationCode (editor);
}

void CEditableImage::DeleteCustomInitializationCode (CCodeEditor* editor)
{
    ControlCode::RemoveLines (*this, editor, { imageLineKey });
}

//==============================================================================
void CEditableImage::UpdateImageFile (const juce::String& path, bool newImage, bool beginTransaction)
{
    // A relative path becomes an empty File, which fails the existence test below, so the call
    // ends before the current picture or the tree is touched.
    juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());

    if (! file.existsAsFile())
        return;

    auto* resources = ResourceManager::GetInstance();
    // The number has to differ from the stored one, since setting an equal value records no undo
    // action. The first change takes both counters from 1 to 2, and its undo brings back 1.
    auto n = ControlCode::IntOf (controlTree, undoSetImageBegin) + 1;
    // Reloads write without undo: recording them while an undo or redo is running would add to the
    // history being replayed.
    auto* undo = newImage && ! IsUndoSuspended() ? GetUndoManager (false) : nullptr;

    if (undo != nullptr)
    {
        if (beginTransaction && globalsServer != nullptr)
            globalsServer->BeginUndoTransaction (GenerateUndoString ("image.setImage"));

        // Written first, so that undo, which runs backwards, restores it last, after the path and
        // the size. Its return is therefore the signal to reload.
        controlTree.setProperty (undoSetImageBegin, n, undo);
    }

    // The old resource must go before ImageUUID is overwritten below, as its id is stored nowhere
    // else in this control.
    if (auto old = KorvResource::IdFromText (controlTree.getProperty (ImageUUID).toString()); ! old.isNull())
        resources->UnloadResource (old);

    controlTree.setProperty (imageFileName, file.getFileName(), undo);
    controlTree.setProperty (imageFullPath, file.getFullPathName(), undo);

    juce::Uuid u;
    resources->AddResource (file.getFullPathName(), u);

    if (auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr)
        module->RegisterResourceNameIDPair (u.toString(), file.getFileName(), "image", nullptr);

    controlTree.setProperty (ImageUUID, u.toString(), undo);

    // A reload skips this part: the tree already holds the size and ratio that belong to the
    // picture.
    if (newImage)
    {
        juce::MemoryBlock bytes;

        // The bytes go in without undo: an undone change keeps them, and the reload reads the path.
        if (BoundedFile::Read (file, maxImageFileBytes, bytes).wasOk() && bytes.getSize() > 0)
            controlTree.setProperty (imageBuffer, juce::var (std::move (bytes)), nullptr);

        // Both stay 0 if the size cannot be read, and the control then keeps its present size and
        // ratio.
        int w = 0, h = 0;
        GetImageSize (file.getFullPathName(), w, h);

        if (w >= 1 && h >= 1)
        {
            // The casts keep the fraction: 100 by 200 gives 0.5, where whole-number division would
            // give 0. The ratio is that of the picture, before it is fitted into the module.
            controlTree.setProperty (aspectRatioKey, (double) w / (double) h, undo);
            auto fitted = ImageControlFiles::FitIntoModule (*this, w, h);
            controlTree.setProperty (idWidth, juce::String (fitted.x), undo);
            controlTree.setProperty (idHeight, juce::String (fitted.y), undo);
            setSize (fitted.x, fitted.y);
        }
    }

    // Written last with the same number, so that redo, which runs forwards, reaches it once the
    // other properties are back.
    if (undo != nullptr)
        controlTree.setProperty (undoSetImageEnd, n, undo);

    SetDefaultSize (getWidth(), getHeight(), nullptr, true);

    // The file name is in the Java line.
    codeUpdatePending = true;
    SetImage (u);
    repaint();
    CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "image changed"); });
}

void CEditableImage::OnNewImageFileChosen (const juce::String& path, juce::Uuid)
{
    UpdateImageFile (path, true, true);
    auto folder = juce::File (path).getParentDirectory();

    if (folder.isDirectory())
    {
        if (globalsServer != nullptr)
            globalsServer->SetLastImageFolder (folder.getFullPathName());

        // Refreshing clears the panel, and with it the row that is making this call, so the
        // refresh waits for the timer.
        startTimer (5);
    }
}

void CEditableImage::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& tree, const juce::Identifier& key)
{
    CEditableControl::ResetPropertyPaneValueTreeToValueTree (tree, key);

    // The picture row is built with the file's name: a new file needs a new row.
    if (key == imageFullPath)
        sendActionMessage ("rebuild property panel");

    if (globalsServer == nullptr)
        return;

    // The counters bracket a recorded change, so the picture is reloaded once, with every
    // property of the step already back in place.
    if ((key == undoSetImageBegin && globalsServer->IsUndoUnderway()) ||
        (key == undoSetImageEnd && globalsServer->IsRedoUnderway()))
    {
        UpdateImageFile (controlTree.getProperty (imageFullPath).toString(), false, true);
        startTimer (5);
    }
}

void CEditableImage::timerCallback()
{
    // Stopped at once, because a JUCE timer repeats until told otherwise.
    stopTimer();

    // Another control may have been selected since the timer was started, and its panel must not
    // be replaced by this one's.
    if (globalsServer == nullptr || globalsServer->GetCurrentPropertyPanelControlID() != GetUUID())
        return;

    if (auto* panel = globalsServer->GetPropertyPanel())
    {
        panel->clear();
        FillPropertyPanel (panel);
    }
}

void CEditableImage::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    CEditableControl::CopyValuesFromTree (saved, undo);

    // The saved id names a resource of the control that was saved, not one this control holds.
    controlTree.setProperty (ImageUUID, juce::String(), undo);

    // The picture is rebuilt from the saved bytes and not from the saved path, so it does not
    // depend on the original file still being there.
    auto* bytes = saved.getProperty (imageBuffer).getBinaryData();

    if (bytes == nullptr || bytes->isEmpty())
        return;

    CImageWrapper decoded;

    if (! decoded.LoadFromMemoryBlock (bytes))
        return;

    auto path = ImageControlFiles::WriteToTemporaryFile (*this, decoded);

    // Passing false for newImage keeps the saved size, ratio and bytes and records no undo; the
    // name and path in the tree become those of the temporary file.
    if (path.isNotEmpty())
        UpdateImageFile (path, false, true);
}

/*
 * Keeps an ordered list of image frames under controlTree and mirrors it onto the runtime image
 * and into a tagged block of Java lines. Frames arrive through CopyImagesFromTree, from a saved
 * tree or from the frames dialog, and SetAnimationImage changes one in place. During undo or redo
 * the tree callbacks raise framesChanged, and the end callback then does a single refresh.
 * Rebuilds of the property grid go through a one-shot timer. The Java block can be removed again
 * because its first and last lines carry fixed start and end tags.
 */
#include "EditableAnimation.h"
#include "ControlCodeFormat.h"
#include "ImageControlFiles.h"
#include "assets/AnimationsDlg.h"
#include "code_editor/CodeEditor.h"
#include "components/KorvResource.h"
#include "components/ResourceManager.h"
#include "designer_ui/ImageWrapper.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/mdUtilities.h"
#include "document/EditableModule.h"

const juce::Identifier CEditableAnimation::frameRate ("ms per frame");
const juce::Identifier CEditableAnimation::autoPlay ("auto play");
const juce::Identifier CEditableAnimation::loopMode ("play in loop");
const juce::Identifier CEditableAnimation::imagesSubTreeName ("imagesSubTree");
const juce::Identifier CEditableAnimation::ImageUUID ("imageUUID");
const juce::Identifier CEditableAnimation::imageFullPath ("imageFullPath");
const juce::Identifier CEditableAnimation::imageFileName ("imageFileName");
const juce::Identifier CEditableAnimation::imageBuffer ("imageBuffer");
const juce::Identifier CEditableAnimation::aspectRatioKey ("aspectRatio");
const juce::Identifier CEditableAnimation::undoSetImageBegin ("undoSetImageBegin");
const juce::Identifier CEditableAnimation::undoSetImageEnd ("undoSetImageEnd");

namespace
{
juce::Uuid FrameId (const juce::ValueTree& frame)
{
    return KorvResource::IdFromText (frame.getProperty (CEditableAnimation::ImageUUID).toString());
}
} // namespace

CEditableAnimation::CEditableAnimation (CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeAnimation, server != nullptr ? server->GetKorvaleObjectStuff() : nullptr,
                      true)
{
    SetDefaultSize (50, 50, nullptr, true);
    setSize (50, 50);
    // GetFrames finds this child by name. Without it CopyImagesFromTree would still show images
    // but would have no tree to store the frames in.
    controlTree.appendChild (juce::ValueTree (imagesSubTreeName), nullptr);
    // The null undo manager keeps these starting values out of the undo history.
    controlTree.setProperty (frameRate, 15, nullptr);
    controlTree.setProperty (autoPlay, true, nullptr);
    controlTree.setProperty (loopMode, true, nullptr);
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
}

CEditableAnimation::~CEditableAnimation()
{
    // A grid refresh may still be pending from startTimer, so it is cancelled before the rest is
    // torn down.
    stopTimer();

    // Unloads the image of each frame still in the tree. Frames whose "imageUUID" gives a null id
    // are skipped.
    if (globalsServer != nullptr)
        if (auto* resources = globalsServer->GetResourceManager())
            for (auto frame : GetFrames())
                if (auto id = FrameId (frame); ! id.isNull())
                    resources->UnloadResource (id);

    framesDialog.reset();
}

//==============================================================================
bool CEditableAnimation::ValidateInput (const juce::Identifier& key, const juce::String& text, juce::Uuid rowId,
                                        juce::String& messageBody, juce::String& messageTitle)
{
    if (key != frameRate)
        return CEditableControl::ValidateInput (key, text, rowId, messageBody, messageTitle);

    auto trimmed = text.trim();

    // The empty test is needed because containsOnly accepts an empty string. " 15 " passes after
    // trimming, while "", "0", "-5" and "1.5" are refused.
    if (trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789") && trimmed.getLargeIntValue() > 0)
        return true;

    messageTitle = juce::translate ("badFrameRate.title");
    messageBody = juce::translate ("badFrameRate.body");
    return false;
}

void CEditableAnimation::FillPropertyPanel (CPropertyPanel* panel)
{
    if (panel == nullptr)
        return;

    TPropertyRows rows;
    AddBasicComponentPropertiesToPropertyPanel (rows, kRowsCommon);

    auto* rateRow =
        AddTextRow (rows, frameRate, "props.frameRate", "props.anim.tooltip.frameRate", 1, 5, "0123456789", false);
    auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;
    rateRow->SetInputChecker (module, frameRate, GetUUID(), {}, {});

    AddBooleanRow (rows, autoPlay, "props.autoPlay", "props.tooltip.autoPlay");

    auto* framesRow = new CNotifierButtonPropertyComponent (juce::translate ("animFiles.btnLabel"), false,
                                                            juce::translate ("animFiles.btnTest"), framesButtonRowId,
                                                            juce::translate ("props.tooltip.animFilesButton"));
    // A click comes back through OnButtonComponentClicked with framesButtonRowId, which is how
    // that method recognises this row.
    framesRow->addListener (this);
    rows.add (framesRow);

    AddBasicComponentPropertiesToPropertyPanel (rows, kRowNotes);
    panel->addSection (GetControlTypeName(), rows);
}

bool CEditableAnimation::HandlePropertyPanelValueTreePropertyChange (const juce::Identifier& key)
{
    if (key == frameRate)
    {
        PropertyChangeGenericHandler (key, "animation.frameRate", false);
        return true;
    }

    if (key == autoPlay)
    {
        PropertyChangeGenericHandler (key, "animation.autoPlay", false);
        // The grid is rebuilt from timerCallback, after this handler has returned, because
        // clearing the panel here would remove the row whose edit is still being handled.
        startTimer (5);
        return true;
    }

    return CEditableControl::HandlePropertyPanelValueTreePropertyChange (key);
}

//==============================================================================
juce::String CEditableAnimation::GenerateNewStatement() const
{
    return ControlCode::FillNames ("%VARIABLE_NAME% = new KorvaleImage( \"%NAME%\", \"%DISPLAY_NAME%\", this, true );",
                                   *this);
}

// Writes the block from the given line on and returns the line after it. With three frames and
// auto play the order is start, speed, image 1, image 2, and StartAnimation as the end line.
// Without auto play there is no StartAnimation, and the line for image 2 takes the end tag
// instead.
int CEditableAnimation::AddCustomInitializationCodeToEditor (CCodeEditor* editor, int line)
{
    auto frames = GetFrames();
    auto n = frames.getNumChildren();

    // Without frames no line is written, so there are no start and end tags either, and the
    // caller's line comes back unchanged.
    if (editor == nullptr || line < 0 || n == 0)
        return line;

    // The names end up inside Java string literals, so they are escaped before they are put in.
    auto fileNameOf = [&frames] (int i)
    { return EscapeJavaStringText (frames.getChild (i).getProperty (imageFileName).toString()); };

    auto rate = controlTree.getProperty (frameRate).toString();
    auto playing = (bool) controlTree.getProperty (autoPlay, false);
    std::vector<ControlCode::TCodeLine> lines;

    // Frame 0 is set as the current image here, which is why the loop below starts at 1.
    lines.push_back ({ "animation code start",
                       ControlCode::WithVariableName ("%VARIABLE_NAME%.SetCurrentImage( \"%IMAGE_NAME%\" );", *this)
                           .replace ("%IMAGE_NAME%", fileNameOf (0)) });
    lines.push_back ({ "animation speed", ControlCode::WithVariableName (
                                              "%VARIABLE_NAME%.SetAnimationSpeed( %milsPerFrame%, %bReset% );", *this)
                                              .replace ("%milsPerFrame%", rate)
                                              .replace ("%bReset%", "true") });

    // The last frame carries the end tag only when no StartAnimation line follows; otherwise the
    // block would have two end tags.
    for (int i = 1; i < n; ++i)
        lines.push_back (
            { i == n - 1 && ! playing ? juce::String ("animation code end") : "animation image" + juce::String (i),
              ControlCode::WithVariableName ("%VARIABLE_NAME%.AddNewImage( \"%IMAGE_NAME%\" );", *this)
                  .replace ("%IMAGE_NAME%", fileNameOf (i)) });

    auto end = ControlCode::WriteLines (*this, editor, line, lines);

    if (playing)
        return ControlCode::WriteLines (
            *this, editor, end,
            { { "animation code end",
                ControlCode::WithVariableName (
                    "%VARIABLE_NAME%.StartAnimation( %MODE%, %LOOP%, %RATE%, %START_FRAME% );", *this)
                    .replace ("%MODE%", "KorvaleImage.AnimationMode.Forward")
                    .replace ("%LOOP%", ControlCode::BoolText ((bool) controlTree.getProperty (loopMode, true)))
                    .replace ("%RATE%", rate)
                    .replace ("%START_FRAME%", "0") } });

    // With two or more frames the loop has already written the end tag on the last AddNewImage
    // line.
    if (n > 1)
        return end;

    // A single frame without auto play closes its block with an empty line.
    auto tag = ControlCode::LineTag ("animation code end", *this);
    editor->document.AddLine ({}, end, true, &tag, true);
    return end + 1;
}

void CEditableAnimation::UpdateCustomInitializationCode (CCodeEditor* editor, bool)
{
    RewriteCustomInitializationCode (editor);
}

void CEditableAnimation::DeleteCustomInitializationCode (CCodeEditor* editor)
{
    if (editor == nullptr || globalsServer == nullptr)
        return;

    // Both ends are looked up before anything is removed, since removals move the lines below
    // them.
    auto start = globalsServer->GetSourceCodeLineNumberForControl (this, "animation code start");
    auto end = globalsServer->GetSourceCodeLineNumberForControl (this, "animation code end");

    // A block that lacks either tag is left alone: a missing start is negative, and a missing end
    // is then smaller than the start.
    if (start < 0 || end < start)
        return;

    for (int i = end; i >= start; --i)
        editor->document.RemoveLine (i, false);
}

//==============================================================================
void CEditableAnimation::ShowFrames()
{
    // The runtime image is emptied and refilled in tree order. SetImage takes the first frame and
    // AddImage the rest, and with no frames the image stays cleared.
    Clear();
    bool first = true;

    for (auto frame : GetFrames())
    {
        if (first)
            SetImage (FrameId (frame));
        else
            AddImage (FrameId (frame));

        first = false;
    }

    repaint();
}

// Replaces the image of one frame and records its path, name, id, ratio and bytes through the undo
// manager. The frame's "imageUUID" may change on the way, so afterwards frameId may no longer find
// it. With newTransaction false the writes join whatever transaction is already open.
void CEditableAnimation::SetAnimationImage (const juce::String& frameId, const juce::String& path, bool newTransaction)
{
    auto framesTree = GetFrames();
    auto frame = framesTree.getChildWithProperty (ImageUUID, frameId);

    // An unknown id changes no data; the existing frames are simply shown again.
    if (! frame.isValid())
    {
        ShowFrames();
        return;
    }

    auto* undo = GetUndoManager (false);
    auto isFirst = framesTree.indexOf (frame) == 0;

    if (newTransaction && undo != nullptr)
    {
        if (globalsServer != nullptr)
            globalsServer->BeginUndoTransaction (GenerateUndoString ("change.animation.image"));

        // Written before the other properties, so undo, which works backwards, restores it last.
        // ResetPropertyPaneValueTreeToValueTree can then rely on the old image id being back. The
        // counter is raised because setting an equal value would record no change.
        frame.setProperty (undoSetImageBegin, ++changeCounter, undo);
    }

    auto oldPath = frame.getProperty (imageFullPath).toString();
    frame.setProperty (imageFullPath, path, undo);
    // juce::File expects an absolute path, so anything else becomes an empty file that does not
    // exist, and the frame keeps its earlier file name.
    juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());

    if (file.existsAsFile())
        frame.setProperty (imageFileName, file.getFileName(), undo);

    auto fileName = path.fromLastOccurrenceOf ("/", false, false);
    auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;
    // The module is asked for an id by bare file name, so "/img/a.png" is looked up as "a.png" and
    // a name it already knows keeps its id. A fresh random id is made and registered otherwise.
    auto id = module != nullptr ? module->GetUUIDForImageFileResource (fileName) : juce::Uuid::null();

    if (id.isNull())
    {
        id = juce::Uuid();

        if (module != nullptr)
            module->RegisterResourceNameIDPair (id.toString(), fileName, "image", nullptr);
    }

    frame.setProperty (ImageUUID, id.toString(), undo);

    CImageWrapper image;

    if (! path.containsChar ('\\') && image.LoadFromFile (path, false))
    {
        if (isFirst)
        {
            frame.setProperty (aspectRatioKey, image.GetAspectRatio(), undo);
            aspectRatio = juce::jmax (0.01, image.GetAspectRatio());
        }

        image.SaveToValueTree (frame, imageBuffer, undo);
        ResourceManager::GetInstance()->AddResource (path, id);
    }
    else
    {
        // When loading fails the path stays but the stored bytes go. CopyImagesFromTree later
        // leaves out such a frame, as it has nothing to decode.
        frame.setProperty (aspectRatioKey, 1.0, undo);
        frame.removeProperty (imageBuffer, undo);
    }

    // The frame already holds its new id here, so the former image has to be named by the frameId
    // argument. A frame that had no path before has nothing to unload.
    if (oldPath.isNotEmpty())
        ResourceManager::GetInstance()->UnloadResource (KorvResource::IdFromText (frameId));

    // The first frame is the one on show, so it alone sets the control's size. An image whose size
    // stays below 1 in either direction leaves the control as it was.
    if (isFirst)
    {
        int w = 0, h = 0;
        GetImageSize (path, w, h);

        if (w >= 1 && h >= 1)
        {
            auto fitted = ImageControlFiles::FitIntoModule (*this, w, h);
            controlTree.setProperty (idWidth, juce::String (fitted.x), undo);
            controlTree.setProperty (idHeight, juce::String (fitted.y), undo);
            setSize (fitted.x, fitted.y);
            SetDefaultSize (fitted.x, fitted.y, nullptr, true);
            frame.setProperty (aspectRatioKey, aspectRatio, undo);
        }
    }

    // Written last, so a redo reaches it once the new image id is in place. This is the
    // counterpart of the begin counter above.
    frame.setProperty (undoSetImageEnd, ++changeCounter, undo);

    // The frame's file name is in the Java block.
    codeUpdatePending = true;
    ShowFrames();
}

// Appends to the frames already present and does not clear them; a caller that wants a replacement
// must empty the subtree first, as OnModalStateFinished does.
void CEditableAnimation::CopyImagesFromTree (const juce::ValueTree& sourceFrames, juce::UndoManager* undo,
                                             bool alwaysWriteFiles)
{
    if (! sourceFrames.isValid())
        return;

    auto target = GetFrames();
    auto* module = globalsServer != nullptr ? globalsServer->GetModule() : nullptr;
    bool ratioTaken = false;
    int k = 0;

    for (auto source : sourceFrames)
    {
        // A ValueTree node can have just one parent, so a copy is attached and the source list
        // keeps its own frames.
        auto copy = source.createCopy();
        auto* bytes = copy.getProperty (imageBuffer).getBinaryData();
        CImageWrapper decoded;

        // A frame whose bytes do not decode is left out.
        if (bytes == nullptr || bytes->isEmpty() || ! decoded.LoadFromMemoryBlock (bytes))
            continue;

        // The first positive ratio among the decoded frames wins: 0.0, 1.5, 2.0 gives 1.5.
        if (auto ratio = (double) copy.getProperty (aspectRatioKey, 0.0); ! ratioTaken && ratio > 0.0)
        {
            aspectRatio = ratio;
            ratioTaken = true;
        }

        auto id = FrameId (copy);

        if (module != nullptr)
            module->RegisterResourceNameIDPair (id.toString(), copy.getProperty (imageFileName).toString(), "image",
                                                nullptr);

        auto* resources = ResourceManager::GetInstance();
        auto* found = resources->FindResource (id, true);
        juce::String resourcePath;

        // The bytes are written to a temporary file when the caller insists or the id is unknown,
        // and the frame's path is pointed at that file. A known image is otherwise reused with its
        // path untouched. When found is null this branch has run, so AddResource below gets the
        // path just written.
        if (alwaysWriteFiles || found == nullptr)
        {
            resourcePath = ImageControlFiles::WriteToTemporaryFile (*this, decoded);
            copy.setProperty (imageFullPath, resourcePath, undo);
        }

        if (found == nullptr)
            resources->AddResource (id, 1, resourcePath);

        // k counts accepted frames, not source positions. If the first of three does not decode,
        // the second is shown by SetImage and the third is added.
        if (k == 0)
        {
            SetImage (id);
            repaint();
        }
        else
        {
            AddImage (id);
        }

        if (target.isValid())
            target.appendChild (copy, undo);

        ++k;
    }
}

//==============================================================================
void CEditableAnimation::OnButtonComponentClicked (CNotifierButtonPropertyComponent*, juce::Uuid rowId)
{
    if (rowId != framesButtonRowId)
        return;

    // The dialog is created on first use and kept, and OnModalStateFinished reads its working list
    // after it closes.
    if (framesDialog == nullptr)
    {
        framesDialog = std::make_unique<AnimationsDlg>();
        framesDialog->globalsServer = globalsServer;
    }

    framesDialog->Run (GetFrames(), framesDialogId, this, juce::translate ("animDlg.title"),
                       "*.jpg;*.jpeg;*.png;*.svg;*.gif", juce::translate ("animOpenFileDlg.title"),
                       ImageControlFiles::LastImageFolder (*this));
}

void CEditableAnimation::OnModalStateFinished (int, juce::Uuid dialogId)
{
    // The result code is ignored: the dialog's changed flag decides whether the frames are
    // replaced.
    if (dialogId != framesDialogId || framesDialog == nullptr || ! framesDialog->changed)
        return;

    auto* undo = GetUndoManager (false);

    if (globalsServer != nullptr)
        globalsServer->BeginUndoTransaction (
            juce::translate ("animation.edit").replace ("%NAME%", controlTree.getProperty (idVariableName).toString()));

    {
        // The removal and the copies are one step with the transaction begun above.
        const ScopedTransactionGroup oneStep (globalsServer);
        auto target = GetFrames();

        // Removing from the end keeps the lower indices valid.
        for (int i = target.getNumChildren(); --i >= 0;)
            target.removeChild (i, undo);

        CopyImagesFromTree (framesDialog->workingList, undo, false);
    }

    codeUpdatePending = true;
    CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "control setting"); });
}

// The base copy runs first, so the defaults below fill in only what is still missing. A missing
// auto play becomes false here, although a new control starts with true.
void CEditableAnimation::CopyValuesFromTree (const juce::ValueTree& saved, juce::UndoManager* undo)
{
    CEditableControl::CopyValuesFromTree (saved, undo);

    if (! controlTree.hasProperty (frameRate))
        controlTree.setProperty (frameRate, 15, undo);

    // Passing true writes each decoded frame to a file again, so its path does not depend on the
    // one saved in the tree.
    CopyImagesFromTree (saved.getChildWithName (imagesSubTreeName), undo, true);

    if (! controlTree.hasProperty (autoPlay))
        controlTree.setProperty (autoPlay, false, undo);

    if (! controlTree.hasProperty (loopMode))
        controlTree.setProperty (loopMode, true, undo);
}

//==============================================================================
void CEditableAnimation::NoteFramesChange()
{
    // Outside undo and redo the flag stays down, because the editing methods update the display
    // themselves.
    if (globalsServer != nullptr && (globalsServer->IsUndoUnderway() || globalsServer->IsRedoUnderway()))
        framesChanged = true;
}

// One undo can add and remove many frames. Undoing a change from three frames to two causes five
// child events but a single refresh here.
void CEditableAnimation::EndUndoOrRedo()
{
    if (! framesChanged)
        return;

    framesChanged = false;
    UpdateFromUndoRedo();
}

void CEditableAnimation::ResetPropertyPaneValueTreeToValueTree (juce::ValueTree& tree, const juce::Identifier& key)
{
    CEditableControl::ResetPropertyPaneValueTreeToValueTree (tree, key);

    if (globalsServer == nullptr)
        return;

    auto undoing = globalsServer->IsUndoUnderway(), redoing = globalsServer->IsRedoUnderway();

    // Each counter is the last write replayed in its direction, begin for undo and end for redo,
    // so the frame's id has settled by now. Only the first frame needs showing.
    if ((key == undoSetImageBegin && undoing) || (key == undoSetImageEnd && redoing))
    {
        auto frames = GetFrames();
        auto frame = frames.getChildWithProperty (ImageUUID, tree.getProperty (ImageUUID));

        if (frame.isValid() && frames.indexOf (frame) == 0)
        {
            SetImage (FrameId (frame));
            repaint();
        }
    }

    if (undoing || redoing)
        framesChanged = true;
}

void CEditableAnimation::UpdateFromUndoRedo()
{
    if (auto first = GetFrames().getChild (0); first.isValid())
    {
        SetImage (FrameId (first));
        repaint();
    }

    startTimer (5);
    CallListeners ([this] (CEditableControl::Listener& l) { l.OnPropertyChanged (this, "image changed"); });
}

void CEditableAnimation::timerCallback()
{
    // Stopping first makes the timer one-shot. The grid is rebuilt only if it still shows this
    // control, since the selection may have moved on during the delay.
    stopTimer();

    if (globalsServer == nullptr || globalsServer->GetCurrentPropertyPanelControlID() != GetUUID())
        return;

    if (auto* panel = globalsServer->GetPropertyPanel())
    {
        panel->clear();
        FillPropertyPanel (panel);
    }
}

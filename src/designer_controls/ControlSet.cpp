/*
 * Moves a named group of controls between memory and a file holding one binary value tree. Save
 * copies each control's tree under a root that carries the set name; Load reads that root, has
 * CControlFactory build a control for each usable child and then fills it from the child. Objects
 * and hub must be set before Load, either by the constructor or by LoadFromFile.
 */
#include "ControlSet.h"
#include "ControlFactory.h"
#include "core/BoundedFile.h"
#include "core/GlobalsServer.h"
#include "designer_ui/mdUtilities.h"
#include "prefs/AtomicFile.h"
#include "prefs/LogLine.h"

// This key is part of the file format: Load refuses a tree without it, so changing the text would
// shut out sets already saved.
const juce::Identifier CControlSet::idSetName ("CControlSet.setName");

namespace
{
/** The characters a set name's file name escapes, in the order the escapes are applied. */
const juce::juce_wchar escapedInFileNames[] = { '"', '#', '@', ',', ';', ':', '<', '>', '*', '^', '|', '?', '\\', '/' };
} // namespace

CControlSet::CControlSet (const juce::String& path, KorvaleObjects* objects, CGlobalsServer* hub)
    : setName (SetNameFromFileName (juce::File (path).getFileNameWithoutExtension())), filePath (path),
      korvaleObjects (objects), globalsServer (hub)
{
}

// Defined here because deleting the owned controls needs the full CEditableControl type, which the
// header only declares.
CControlSet::~CControlSet() = default;

juce::String CControlSet::SetNameFromFileName (const juce::String& fileNameWithoutExtension)
{
    auto name = fileNameWithoutExtension;

    // Each escape is the character's decimal code between ampersands: "Low&47&High" becomes
    // "Low/High". Other ampersands stay.
    for (auto c : escapedInFileNames)
        name = name.replace ("&" + juce::String ((int) c) + "&", juce::String::charToString (c));

    return name;
}

bool CControlSet::LoadFromFile (const juce::String& path, KorvaleObjects* objects, CGlobalsServer* hub)
{
    if (path.isEmpty() || ! IsExistingFile (path))
        return false;

    filePath = path;
    korvaleObjects = objects;
    globalsServer = hub;
    return Load();
}

bool CControlSet::Load()
{
    if (korvaleObjects == nullptr || globalsServer == nullptr)
        return false;

    if (filePath.isEmpty() || ! IsExistingFile (filePath))
        return false;

    // The old controls are deleted before the file is read, so a failed read leaves the set empty
    // and pointers to them are no longer valid.
    controls.clear();

    juce::MemoryBlock bytes;

    if (auto read = BoundedFile::Read (juce::File (filePath), maxFileBytes, bytes); read.failed())
    {
        WriteLogLine ("CControlSet::Load: " + read.getErrorMessage());
        return false;
    }

    juce::ValueTree root;
    ReadValueTreeFromMemoryBlock (root, bytes);

    if (! root.isValid())
    {
        WriteLogLine ("CControlSet::Load: " + filePath + " holds no control set");
        return false;
    }

    auto storedName = root.getProperty (idSetName).toString();

    if (storedName.isEmpty())
        return false;

    setName = storedName;

    // Restores the flag's earlier value on leaving the function, by whichever path.
    const juce::ScopedValueSetter<bool> loading (globalsServer->isLoadingControlSet, true);

    for (const auto& child : root)
    {
        if (! child.hasProperty ("Control Type"))
            continue;

        auto type = (int) child.getProperty ("Control Type");

        // Only a coarse range test; gaps such as 5 pass it and come back from the factory as null.
        if (type < 0 || type > 36)
            continue;

        auto control = CControlFactory::CreateControl (korvaleObjects, (TControlTypes) type, globalsServer);

        if (control == nullptr)
            continue;

        // Stored values go in first, so that Init runs on the loaded state.
        control->LoadStoredValues (child);
        control->Init();
        controls.add (control.release());
    }

    loaded = true;
    return ! controls.isEmpty();
}

bool CControlSet::Save (const juce::String& path, KorvaleObjects* objects, CGlobalsServer* hub)
{
    if (setName.isEmpty() || controls.isEmpty())
        return false;

    korvaleObjects = objects;
    globalsServer = hub;

    juce::ValueTree root ("ControlSet:" + setName);
    root.setProperty (idSetName, setName, nullptr);

    // The trees are copied in: the controls keep their own trees without a parent.
    for (auto* control : controls)
        if (control != nullptr)
            root.appendChild (control->controlTree.createCopy(), nullptr);

    auto written = AtomicFile::Write (juce::File (path),
                                      [&root] (juce::OutputStream& out)
                                      {
                                          root.writeToStream (out);
                                          return true;
                                      });

    if (written.failed())
    {
        WriteLogLine ("CControlSet::Save: could not write " + path + ": " + written.getErrorMessage());
        return false;
    }

    // Set only after a successful write, so a failed save leaves the set tied to its former file.
    filePath = path;
    return true;
}
